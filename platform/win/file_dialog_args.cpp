// MFC filter strings and the command lines of the desktop's file dialogs.
#include "platform/win/internal/file_dialog_args.h"

#include "platform/win/text_encoding.h"

namespace {

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// The desktop shows its own pattern list beside the label: "txt Files (*.txt)" would read
// "txt Files (*.txt) (*.txt)", so the trailing parenthesis goes.
std::string ShortLabel(const std::string& label)
{
    const size_t open = label.rfind(" (");
    if (open == std::string::npos || label.empty() || label.back() != ')') return label;
    return std::string(Trim(std::string_view(label).substr(0, open)));
}

// Windows' "*.*" matches every name, also one without a dot; the desktop's "*" does.
std::string DesktopPattern(const std::string& pattern)
{
    return pattern == "*.*" ? "*" : pattern;
}

std::string JoinPatterns(const FileFilter& filter)
{
    std::string joined;
    for (const std::string& pattern : filter.patterns) {
        if (!joined.empty()) joined += ' ';
        joined += DesktopPattern(pattern);
    }
    return joined;
}

}  // namespace

std::vector<FileFilter> ParseFileFilter(std::string_view mfcFilter)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (start <= mfcFilter.size()) {
        const size_t bar = mfcFilter.find('|', start);
        const size_t end = bar == std::string_view::npos ? mfcFilter.size() : bar;
        fields.push_back(mfcFilter.substr(start, end - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    std::vector<FileFilter> filters;
    for (size_t i = 0; i + 1 < fields.size(); i += 2) {
        // Windows reads the bars as zero bytes: two in a row end the list, wherever they are.
        if (fields[i].empty() || fields[i + 1].empty()) break;
        FileFilter filter{std::string(fields[i]), {}};
        std::string_view patterns = fields[i + 1];
        while (!patterns.empty()) {
            const size_t semicolon = patterns.find(';');
            const std::string_view one = Trim(patterns.substr(0, semicolon));
            if (!one.empty()) filter.patterns.emplace_back(one);
            if (semicolon == std::string_view::npos) break;
            patterns.remove_prefix(semicolon + 1);
        }
        if (!filter.patterns.empty()) filters.push_back(std::move(filter));
    }
    return filters;
}

std::vector<std::string> FileDialogArguments(DialogProgram program, const std::string& programPath,
                                             const FileDialogRequest& request, bool attach)
{
    std::vector<std::string> args{programPath};
    const bool attached = attach && request.x11Parent != 0;
    if (program == DialogProgram::Zenity) {
        // Options and values as one argument each ("--opt=value"): a value starting with '-'
        // is never taken for an option.
        args.emplace_back("--file-selection");
        if (!request.open) args.emplace_back("--save");
        args.push_back("--title=" + request.titleUtf8);
        if (attached) {
            args.emplace_back("--modal");
            args.push_back("--attach=" + std::to_string(request.x11Parent));
        }
        // A folder name ending in '/' opens that folder with no file name proposed.
        if (!request.initialName.empty())
            args.push_back("--filename=" + request.initialName);
        else if (!request.startDirectory.empty())
            args.push_back("--filename=" + request.startDirectory +
                           (request.startDirectory.back() == '/' ? "" : "/"));
        for (const FileFilter& filter : request.filters)
            args.push_back("--file-filter=" + Cp1252ToUtf8(ShortLabel(filter.label)) + " | " +
                           JoinPatterns(filter));
        return args;
    }
    args.emplace_back("--title");
    args.push_back(request.titleUtf8);
    if (attached) {
        args.emplace_back("--attach");
        args.push_back(std::to_string(request.x11Parent));
    }
    args.emplace_back(request.open ? "--getopenfilename" : "--getsavefilename");
    args.push_back(request.initialName.empty() ? request.startDirectory : request.initialName);
    std::string filterLines;
    for (const FileFilter& filter : request.filters) {
        if (!filterLines.empty()) filterLines += '\n';
        filterLines += JoinPatterns(filter) + "|" + Cp1252ToUtf8(ShortLabel(filter.label));
    }
    if (!filterLines.empty()) args.push_back(filterLines);
    return args;
}

std::string WithDefaultExtension(const std::string& path, std::string_view defaultExt)
{
    if (!defaultExt.empty() && defaultExt.front() == '.') defaultExt.remove_prefix(1);
    if (defaultExt.empty() || path.empty()) return path;
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (nameStart == path.size()) return path;  // a folder, not a name
    if (path.find('.', nameStart) != std::string::npos) return path;
    return path + "." + std::string(defaultExt);
}

namespace {

// GLib's log lines name their domain and level ("Gtk-Message: ...", "(zenity:42):
// dconf-WARNING **: ..."), Qt's their category ("qt.qpa.xcb: ..."). Such lines come on
// every run where the desktop lacks something (no session bus, an odd theme) and say
// nothing about the dialog, but for the one that says it could not open at all; a toolkit
// that cannot go on ends by a signal.
bool IsChatter(std::string_view line)
{
    if (Trim(line).empty()) return true;
    if (line.find("cannot open display") != std::string_view::npos) return false;
    for (const char* mark : {"-WARNING **", "-CRITICAL **", "-Message:", "-INFO", "-DEBUG", "deprecated"})
        if (line.find(mark) != std::string_view::npos) return true;
    return line.starts_with("qt.") || line.starts_with("kf.");
}

}  // namespace

bool ErrorsTellAFailure(std::string_view errors)
{
    while (!errors.empty()) {
        const size_t end = errors.find('\n');
        if (!IsChatter(errors.substr(0, end))) return true;
        if (end == std::string_view::npos) break;
        errors.remove_prefix(end + 1);
    }
    return false;
}

bool ErrorsRejectAnOption(std::string_view errors)
{
    return errors.find("This option is not available") != std::string_view::npos;
}
