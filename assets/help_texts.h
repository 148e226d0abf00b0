// The German help texts of the two help panels (UTF-8). The panels scroll upward without
// end, the second following the first, so each reads as one page of a continuous sheet.
#pragma once

namespace help {

struct Entry {
    const char* label;  // key, mouse button or button name shown at the left
    const char* text;   // what it does
};

inline constexpr const char* kTitle1 = "Nelox-Hilfe";
inline constexpr const char* kIntro[] = {
    "Jede Zeile, jede Spalte und jeder 3×3-Block soll die Ziffern 1 bis 9 genau einmal enthalten.",
    "Rote Ziffern sind vorgegeben, schwarze setzt du selbst. Ist das letzte Feld gefüllt, meldet Nelox "
    "„Fertig“.",
};
inline constexpr const char* kKeysHeading = "Tasten";
inline constexpr Entry kKeys[] = {
    {"1–9", "Ziffer wählen und ins markierte Feld setzen"},
    {"←↑↓→", "Markierung um ein Feld bewegen"},
    {"D", "eigene Ziffer im Feld löschen"},
    {"C", "alle eigenen Ziffern löschen"},
    {"L", "Rätsel laden"},
    {"S", "Spielstand speichern"},
    {"M", "Musik aus und ein"},
    {"I", "Hilfe ein- und ausblenden"},
    {"H", "Bildlauf an und aus"},
    {"F", "Bildrate im Fenstertitel zeigen"},
};

inline constexpr const char* kTitle2 = "Maus und Knöpfe";
inline constexpr const char* kMouseHeading = "Maustasten";
inline constexpr Entry kMouse[] = {
    {"Links", "wählt eine Ziffer am linken Rand, drückt einen Knopf oder setzt die Markierung auf ein Feld."},
    {"Rechts", "setzt die gewählte Ziffer in das angeklickte Feld."},
};
inline constexpr const char* kButtonsHeading = "Knöpfe";
inline constexpr Entry kButtons[] = {
    {"♪ Musik", "Musik aus und ein"},
    {"Laden", "Rätsel laden"},
    {"Speichern", "Spielstand speichern"},
    {"Zurück", "letzten Zug zurücknehmen"},
    {"Lösung", "Lösung zeigen und wieder verbergen"},
    {"Hilfe", "diese Hilfe ein- und ausblenden"},
    {"Beenden", "Nelox beenden"},
    {"Löschen", "(links unten) alle eigenen Ziffern löschen"},
};
inline constexpr const char* kFarewell = "Viel Spaß!";

}  // namespace help
