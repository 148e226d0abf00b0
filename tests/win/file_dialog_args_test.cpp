// MFC filter strings, the dialog programs' argument vectors and the default extension.
#include <gtest/gtest.h>

#include "platform/win/internal/file_dialog_args.h"

namespace {

// Labels and pattern lists alternate between single bars, and the empty label behind the final
// double bar ends the list. This string yields two filters.
const char* const kGameFilter = "txt Files (*.txt)|*.txt|All Files (*.*)|*.*||";

TEST(FileFilter, ReadsLabelledPatternListsUpToTheEmptyLabel)
{
    struct Case {
        const char* filter;
        std::vector<FileFilter> expected;
    };
    // A pattern list is split at semicolons and its blanks are trimmed, so "*.txt; *.sud" gives
    // "*.txt" and "*.sud". A label with no bar after it has no pattern list and yields no filter.
    const Case cases[] = {
        {kGameFilter, {{"txt Files (*.txt)", {"*.txt"}}, {"All Files (*.*)", {"*.*"}}}},
        {"Puzzles|*.txt; *.sud|", {{"Puzzles", {"*.txt", "*.sud"}}}},
        {"Texte|*.txt", {{"Texte", {"*.txt"}}}},             // no terminating bars
        {"A|*.a||B|*.b||", {{"A", {"*.a"}}}},                // the empty label ends it
        {"Nothing||Texte|*.txt||", {}},                      // so does an empty pattern list
        {"Leer| ; |Texte|*.txt||", {{"Texte", {"*.txt"}}}},  // blanks only: no pattern
        {"", {}},
        {"Dangling label", {}},
    };
    for (const Case& c : cases) {
        const std::vector<FileFilter> got = ParseFileFilter(c.filter);
        // The sizes must match before the loop below indexes expected with got's positions, so a
        // mismatch ends the test here.
        ASSERT_EQ(got.size(), c.expected.size()) << c.filter;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].label, c.expected[i].label) << c.filter;
            EXPECT_EQ(got[i].patterns, c.expected[i].patterns) << c.filter;
        }
    }
}

// Leaves initialName unset, so the argument vectors built from this request show the case where no
// file name is proposed.
FileDialogRequest GameRequest(bool open)
{
    FileDialogRequest request;
    request.open = open;
    // The umlaut is written in octal because an octal escape stops after three digits, whereas a
    // hex escape would swallow the two letters f that follow.
    request.titleUtf8 = open ? "\303\226ffnen" : "Speichern unter";
    request.startDirectory = "/home/spieler";
    request.filters = ParseFileFilter(kGameFilter);
    return request;
}

TEST(FileDialogArguments, ZenityOpenAndSave)
{
    // The label loses its bracketed pattern, since the program gets the patterns after the bar,
    // and "*.*" becomes "*", which also matches names without a dot. The start directory does not
    // appear among the arguments.
    const std::vector<std::string> open = {"/usr/bin/zenity", "--file-selection", "--title=\303\226ffnen",
                                           "--file-filter=txt Files | *.txt", "--file-filter=All Files | *"};
    EXPECT_EQ(FileDialogArguments(DialogProgram::Zenity, "/usr/bin/zenity", GameRequest(true)), open);

    // Saving differs from opening only by "--save" and the title.
    const std::vector<std::string> save = {"/usr/bin/zenity",
                                           "--file-selection",
                                           "--save",
                                           "--title=Speichern unter",
                                           "--file-filter=txt Files | *.txt",
                                           "--file-filter=All Files | *"};
    EXPECT_EQ(FileDialogArguments(DialogProgram::Zenity, "/usr/bin/zenity", GameRequest(false)), save);
}

TEST(FileDialogArguments, KDialogOpenAndSave)
{
    // Here the title is an argument of its own, the start directory follows the mode, and all
    // filters share one argument: patterns before label, one filter per line.
    const std::vector<std::string> open = {"kd",
                                           "--title",
                                           "\303\226ffnen",
                                           "--getopenfilename",
                                           "/home/spieler",
                                           "*.txt|txt Files\n*|All Files"};
    EXPECT_EQ(FileDialogArguments(DialogProgram::KDialog, "kd", GameRequest(true)), open);

    const std::vector<std::string> save = {"kd",
                                           "--title",
                                           "Speichern unter",
                                           "--getsavefilename",
                                           "/home/spieler",
                                           "*.txt|txt Files\n*|All Files"};
    EXPECT_EQ(FileDialogArguments(DialogProgram::KDialog, "kd", GameRequest(false)), save);
}

TEST(FileDialogArguments, InitialNameAndUmlautLabelsReachTheProgramAsUtf8)
{
    FileDialogRequest request = GameRequest(false);
    request.initialName = "/tmp/-spiel.txt";
    // \xe4 is the single-byte umlaut of the game's own strings; both programs must receive it as
    // the two bytes C3 A4.
    request.filters = ParseFileFilter("R\xe4tsel (*.txt)|*.txt||");
    const auto zenity = FileDialogArguments(DialogProgram::Zenity, "z", request);
    // The proposed name sits between title and filters, joined to its option by "=".
    EXPECT_EQ(zenity[4], "--filename=/tmp/-spiel.txt");
    EXPECT_EQ(zenity[5], "--file-filter=R\xc3\xa4tsel | *.txt");
    const auto kdialog = FileDialogArguments(DialogProgram::KDialog, "k", request);
    // The proposed name takes the place of the start directory, so the filter stays at index 5.
    EXPECT_EQ(kdialog[4], "/tmp/-spiel.txt");
    EXPECT_EQ(kdialog[5], "*.txt|R\xc3\xa4tsel");
}

TEST(DefaultExtension, IsAddedOnlyToANameWithoutOne)
{
    struct Case {
        const char* path;
        const char* ext;
        const char* expected;
    };
    // The extension may come with or without its dot and yields one dot either way. An existing
    // extension such as ".sud" is kept, a trailing blank counts as part of the name, and a path
    // without a file name ("/tmp/" or empty) stays unchanged.
    const Case cases[] = {
        {"/tmp/spiel", ".txt", "/tmp/spiel.txt"},
        {"/tmp/spiel", "txt", "/tmp/spiel.txt"},
        {"/tmp/spiel.txt", ".txt", "/tmp/spiel.txt"},
        {"/tmp/spiel.sud", ".txt", "/tmp/spiel.sud"},
        {"/tmp/r\xc3\xa4tsel.v2/spiel", ".txt", "/tmp/r\xc3\xa4tsel.v2/spiel.txt"},  // dot in a folder only
        {"/tmp/mein spiel ", ".txt", "/tmp/mein spiel .txt"},
        {"/tmp/spiel", "", "/tmp/spiel"},
        {"/tmp/", ".txt", "/tmp/"},
        {"", ".txt", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(WithDefaultExtension(c.path, c.ext), c.expected) << c.path;
}

}  // namespace
