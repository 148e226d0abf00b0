// MFC filter strings, the dialog programs' argument vectors and the default extension.
#include <gtest/gtest.h>

#include "platform/win/internal/file_dialog_args.h"

namespace {

// Labels and pattern lists alternate, each closed by a bar. The last bar of the final pair closes
// an empty label, which marks the end of the list.
const char* const kGameFilter = "txt Files (*.txt)|*.txt|All Files (*.*)|*.*||";

// The two ways a pair can yield nothing differ: an empty pattern list ("Nothing||") stops the
// parse, so Texte after it is lost, while a list of only blanks and semicolons drops just its own
// pair and Texte is still read. A label with no bar after it gives no filter.
TEST(FileFilter, ReadsLabelledPatternListsUpToTheEmptyLabel)
{
    struct Case {
        const char* filter;
        std::vector<FileFilter> expected;
    };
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
        // An assertion, not an expectation: the loop below indexes expected by got's positions and
        // would read past its end if the parser returned more filters.
        ASSERT_EQ(got.size(), c.expected.size()) << c.filter;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].label, c.expected[i].label) << c.filter;
            EXPECT_EQ(got[i].patterns, c.expected[i].patterns) << c.filter;
        }
    }
}

// The request as the game makes it, with no initial name and no parent window; tests that need
// either set it on the returned copy.
FileDialogRequest GameRequest(bool open)
{
    FileDialogRequest request;
    request.open = open;
    // The title's first letter is written in octal because an octal escape stops after three
    // digits. A hex escape would run on into the two f's, which are hex digits too.
    request.titleUtf8 = open ? "\303\226ffnen" : "Speichern unter";
    request.startDirectory = "/home/spieler";
    request.filters = ParseFileFilter(kGameFilter);
    return request;
}

TEST(FileDialogArguments, ZenityOpenAndSave)
{
    // A start folder is named with its closing slash: zenity opens it, proposing no file.
    const std::vector<std::string> open = {"/usr/bin/zenity",
                                           "--file-selection",
                                           "--title=\303\226ffnen",
                                           "--filename=/home/spieler/",
                                           "--file-filter=txt Files | *.txt",
                                           "--file-filter=All Files | *"};
    // The pattern in brackets is dropped from each label, since zenity gets the patterns after the
    // bar anyway. "*.*" becomes "*", because as a glob it would hide files without a dot in their
    // name.
    EXPECT_EQ(FileDialogArguments(DialogProgram::Zenity, "/usr/bin/zenity", GameRequest(true)), open);

    const std::vector<std::string> save = {"/usr/bin/zenity",
                                           "--file-selection",
                                           "--save",
                                           "--title=Speichern unter",
                                           "--filename=/home/spieler/",
                                           "--file-filter=txt Files | *.txt",
                                           "--file-filter=All Files | *"};
    EXPECT_EQ(FileDialogArguments(DialogProgram::Zenity, "/usr/bin/zenity", GameRequest(false)), save);
}

TEST(FileDialogArguments, KDialogOpenAndSave)
{
    // KDialog takes the title and the folder as arguments of their own, the folder without a
    // closing slash. All filters share one argument, a line each, with the patterns before the
    // label: the reverse of zenity's order.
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
    // The initial name is a full path and takes the place of the start directory in both programs'
    // arguments. Its leading dash sits behind the folder, so it cannot be read as an option.
    request.initialName = "/tmp/-spiel.txt";
    // The label comes in as a single-byte umlaut, 0xE4, and must leave as the two UTF-8 bytes C3
    // A4.
    request.filters = ParseFileFilter("R\xe4tsel (*.txt)|*.txt||");
    const auto zenity = FileDialogArguments(DialogProgram::Zenity, "z", request);
    // Index 4 counts the program, --file-selection, --save and the title before it; an open
    // request has no --save, and its file name would be at 3.
    EXPECT_EQ(zenity[4], "--filename=/tmp/-spiel.txt");
    EXPECT_EQ(zenity[5], "--file-filter=R\xc3\xa4tsel | *.txt");
    const auto kdialog = FileDialogArguments(DialogProgram::KDialog, "k", request);
    EXPECT_EQ(kdialog[4], "/tmp/-spiel.txt");
    EXPECT_EQ(kdialog[5], "*.txt|R\xc3\xa4tsel");
}

// The window manager keeps a dialog attached to the game above it and centred on it.
TEST(FileDialogArguments, ADialogWithAParentIsAttachedAndModalUnlessTheProgramCannotBe)
{
    FileDialogRequest request = GameRequest(true);
    // Both programs are given the window's number in decimal: 0x2a00005 is 44040197.
    request.x11Parent = 0x2a00005;
    const auto zenity = FileDialogArguments(DialogProgram::Zenity, "z", request);
    const std::vector<std::string> zenityStart = {"z", "--file-selection", "--title=\303\226ffnen", "--modal",
                                                  "--attach=44040197"};
    // Only the start is compared, as the folder and filters that follow are covered by the tests
    // above.
    EXPECT_EQ(std::vector<std::string>(zenity.begin(), zenity.begin() + 5), zenityStart);
    // KDialog gets --attach and its number as two arguments, and no --modal.
    const auto kdialog = FileDialogArguments(DialogProgram::KDialog, "k", request);
    const std::vector<std::string> kdialogStart = {"k",        "--title",  "\303\226ffnen",
                                                   "--attach", "44040197", "--getopenfilename"};
    EXPECT_EQ(std::vector<std::string>(kdialog.begin(), kdialog.begin() + 6), kdialogStart);
    for (const DialogProgram program : {DialogProgram::Zenity, DialogProgram::KDialog}) {
        // With false as the last argument the parent is ignored, so the result must equal that of
        // a request that has none.
        const auto unattached = FileDialogArguments(program, "p", request, false);
        request.x11Parent = 0;
        EXPECT_EQ(unattached, FileDialogArguments(program, "p", request));
        // The parent is put back for the next program; without this, KDialog's pass would compare
        // two requests without a parent and prove nothing.
        request.x11Parent = 0x2a00005;
    }
}

// A cancel and a dialog that cannot open both end with status 1; only the toolkit's
// chatter may come with a cancel.
TEST(DialogErrors, OnlyWhatIsMoreThanChatterTellsAFailure)
{
    struct Case {
        const char* errors;
        bool failure;
    };
    // Wording alone does not decide: the dconf line says "failed" and "No such file" yet is
    // chatter. One line that is not chatter makes the whole text a failure, even after a chatter
    // line, and so does an unknown line such as "Segmentation fault".
    const Case cases[] = {
        {"", false},
        {"\n", false},
        {"Gtk-Message: 07:40:01.123: GtkDialog mapped without a transient parent. This is discouraged.\n",
         false},
        {"(zenity:42): dbind-WARNING **: 07:40:01.123: Couldn't connect to accessibility bus\n", false},
        {"Warning: --attach is deprecated and will be removed in a future version of zenity.\n", false},
        {"(zenity:42): dconf-WARNING **: 07:40:01.123: failed to commit changes to dconf: Failed to execute "
         "child process \u201cdbus-launch\u201d (No such file or directory)\n",
         false},
        {"qt.qpa.xcb: QXcbConnection: XCB error: 3 (BadWindow)\nkf.kio.core: chatter\n", false},
        {"(zenity:42): Gtk-WARNING **: 07:40:01.123: cannot open display: :9\n", true},
        {"Gtk-Message: chatter\nThis option is not available. Please see --help for all possible usages.\n",
         true},
        {"Segmentation fault", true},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorsTellAFailure(c.errors), c.failure) << c.errors;
    // This is the narrower question: a rejected option also counts as a failure above, but a
    // display that cannot be opened is a failure without being a rejected option.
    EXPECT_TRUE(
        ErrorsRejectAnOption("This option is not available. Please see --help for all possible usages.\n"));
    EXPECT_FALSE(ErrorsRejectAnOption("(zenity:42): Gtk-WARNING **: cannot open display: :9\n"));
}

TEST(DefaultExtension, IsAddedOnlyToANameWithoutOne)
{
    struct Case {
        const char* path;
        const char* ext;
        const char* expected;
    };
    // The extension may come with or without its dot. Any extension already in the file name is
    // kept, so spiel.sud stays as it is. A path that ends in a slash or is empty has no name to
    // extend and comes back unchanged, and a trailing blank counts as part of the name.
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
