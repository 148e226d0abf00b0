// GLX_MESA_copy_sub_buffer, looked up on the current GLX context. Under EGL (Wayland, or
// SDL told to use it) no GLX context is current and nothing is found.
#include "platform/d3d9/fast/d3d9_sub_buffer.h"

#include <GL/glx.h>

#include <cstring>

namespace d3d9 {

namespace {

using CopyFunction = void (*)(Display*, GLXDrawable, int, int, int, int);
CopyFunction copySubBuffer = nullptr;

bool HasExtension(const char* list, const char* name)
{
    const std::size_t length = std::strlen(name);
    for (const char* at = list; at && (at = std::strstr(at, name)) != nullptr; at += length)
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
    return false;
}

}  // namespace

bool CanCopySubBuffer()
{
    Display* display = glXGetCurrentDisplay();
    if (!glXGetCurrentContext() || !display || !glXGetCurrentDrawable()) return false;
    // glXGetProcAddress answers for any name at all; only the extension list tells.
    if (!HasExtension(glXQueryExtensionsString(display, DefaultScreen(display)), "GLX_MESA_copy_sub_buffer"))
        return false;
    copySubBuffer = reinterpret_cast<CopyFunction>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
    return copySubBuffer != nullptr;
}

void CopySubBuffer(int x, int y, int width, int height)
{
    if (copySubBuffer && width > 0 && height > 0)
        copySubBuffer(glXGetCurrentDisplay(), glXGetCurrentDrawable(), x, y, width, height);
}

}  // namespace d3d9
