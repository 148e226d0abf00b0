// The game object's construction, defaults, start-up and teardown.
