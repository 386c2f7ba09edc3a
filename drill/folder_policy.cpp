#include "drill/folder_policy.h"

#include "drill/choices.h"
#include "drill/text_codec.h"

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace kazumiru {

namespace {

// The folder of --library inside the user's documents.
constexpr std::u16string_view libraryName = u"カズミル";

bool isAbsolute(const std::u16string &path)
{
    return path.starts_with(u'/');
}

// A name inside a folder.
std::u16string inFolder(const std::u16string &folder, std::u16string_view name)
{
    std::u16string path = cleanPath(folder);
    if (!path.ends_with(u'/'))
        path += u'/';
    return path + std::u16string(name);
}

// Text as rich text shows it literally.
std::u16string htmlEscaped(const std::u16string &text)
{
    std::u16string escaped;
    for (char16_t c : text) {
        switch (c) {
        case u'<':
            escaped += u"&lt;";
            break;
        case u'>':
            escaped += u"&gt;";
            break;
        case u'&':
            escaped += u"&amp;";
            break;
        case u'"':
            escaped += u"&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace

std::u16string cleanPath(const std::u16string &path)
{
    if (path.empty())
        return path;
    const bool absolute = isAbsolute(path);
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(u'/', start);
        if (end == std::u16string::npos)
            end = path.size();
        const std::u16string part = path.substr(start, end - start);
        if (part == u"..") {
            if (!parts.empty() && parts.back() != u"..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part); // above a relative start: kept; above the root: the root
        } else if (!part.empty() && part != u".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::u16string cleaned = absolute ? u"/" : u"";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            cleaned += u'/';
        cleaned += parts[i];
    }
    return cleaned.empty() ? u"." : cleaned;
}

FolderPolicy::FolderPolicy(Directories &directories, std::u16string sampleSets)
    : dirs(directories), samples(std::move(sampleSets))
{
}

std::u16string FolderPolicy::shown(const std::u16string &path) const
{
    const bool absolute = path.empty() || isAbsolute(path);
    return cleanPath(absolute ? path : dirs.current() + u'/' + path);
}

// Only a start on a folder asks for the grade folders: a file opened from a stick does not fill
// the working directory with folders.
StartPlan FolderPolicy::start(const FolderStart &options)
{
    StartPlan plan;
    bool askForFolders = true;
    std::u16string folder = options.path;
    if (!folder.empty() && dirs.kind(folder) != PathKind::Folder) {
        askForFolders = false;
        plan.file = shown(folder);
        folder.clear();
    }
    if (options.library) {
        const std::u16string elsewhere = u"\n\n表示面の右クリックの「問題フォルダを選ぶ…」で、\n"
                                         "問題フォルダを選べます。";
        // Without a home the documents folder would be one under the root folder, and a
        // relative one would be looked up from wherever the program was started; nor does the
        // library go to whatever folder the desktop started us in.
        const std::u16string home = dirs.home();
        if (!isAbsolute(home)) {
            plan.error = u"ドキュメントフォルダの場所が分かりません。\n"
                         "ホームフォルダ（環境変数 HOME）が設定されていないか、\n絶対パスではありま"
                         "せん。\n\nHOME="
                + home + elsewhere;
            return plan;
        }
        const std::u16string documents = dirs.documents();
        if (!isAbsolute(documents)) {
            plan.error = u"ドキュメントフォルダの場所が分かりません。\n"
                         "デスクトップの設定（user-dirs.dirs の XDG_DOCUMENTS_DIR）が空か、\n"
                         "絶対パスではありません。\n\nXDG_DOCUMENTS_DIR="
                + documents + elsewhere;
            return plan;
        }
        folder = inFolder(documents, libraryName);
        askForFolders = true;
        // Only the library a first start makes gets the bundled samples; elsewhere the teacher
        // brings the files.
        plan.withSamples = true;
        // Nothing is made before the question, which names the folder it makes.
        if (dirs.kind(folder) != PathKind::Folder) {
            plan.foldersPlace = folder;
            return plan;
        }
    }
    if (!folder.empty() && !dirs.enter(folder)) {
        plan.error = u"フォルダを開けません。\n\n" + shown(folder);
        return plan;
    }
    if (askForFolders && dirs.kind(gradeFolderName(startGrade)) != PathKind::Folder)
        plan.foldersPlace = dirs.current();
    return plan;
}

FolderChoice FolderPolicy::choose(const std::u16string &folder, int checkedGrade)
{
    FolderChoice choice;
    if (dirs.kind(folder) != PathKind::Folder) {
        choice.error = u"フォルダが見つかりません。\n\n" + shown(folder);
        return choice;
    }
    std::u16string target = cleanPath(shown(folder));
    // With no grade checked (a file from elsewhere is listed), a new folder opens on the grade
    // the program starts on.
    choice.grade = checkedGrade >= 0 ? checkedGrade : startGrade;
    // A grade folder chosen by mistake stands for the folder that holds it.
    if (const std::optional<int> grade = gradeOf(target);
        grade && dirs.kind(target + u'/' + gradeFolderName(startGrade)) != PathKind::Folder) {
        target = cleanPath(target + u"/..");
        choice.grade = *grade;
    }
    choice.previous = dirs.current();
    if (!dirs.enter(target)) {
        choice.error = u"フォルダを開けません。\n\n" + shown(folder);
        return choice;
    }
    if (dirs.kind(gradeFolderName(startGrade)) != PathKind::Folder)
        choice.foldersPlace = dirs.current();
    return choice;
}

FoldersQuestion FolderPolicy::question(bool atStartUp, bool withSamples,
                                       const std::u16string &place) const
{
    const std::u16string fill = withSamples ? u"その後、それぞれのフォルダに\n"
                                              "付属の見本の問題ファイルをコピーします。\n"
                                            : u"その後、それぞれのフォルダに\n"
                                              "各学年等の問題ファイルをコピーしてください。\n";
    const std::u16string last = atStartUp
        ? u"【キャンセル】では、作成しないで終了します。"
        : u"【キャンセル】では、作成しないで元のフォルダに戻ります。";
    // The path on a line of its own that never breaks: a break at a "/" or between two kana
    // reads as two folders.
    return {u"【ＯＫ】で、次のようにフォルダを作成します。\n" + fill
                + u"\n小学\n中１\n中２\n中３\n発展\n" + last,
            u"作成する場所：<div style=\"white-space:pre\">" + htmlEscaped(shown(place))
                + u"</div>"};
}

std::u16string FolderPolicy::makeGradeFolders(const std::u16string &place, bool withSamples)
{
    if (const int error = dirs.makePath(place); error != 0)
        return u"フォルダを作成できません。\n\n" + shown(place) + u"\n（"
            + mkdirFailure(error, dirs) + u"）";
    if (!dirs.enter(place))
        return u"フォルダを開けません。\n\n" + shown(place);
    std::u16string failures;
    for (int i : gradeCreationOrder) {
        const std::u16string grade = gradeFolderName(i);
        // Folders that exist already are kept; only the missing ones are made.
        if (dirs.kind(grade) == PathKind::Folder)
            continue;
        if (const int error = dirs.makeFolder(grade); error != 0) {
            if (!failures.empty())
                failures += u'\n';
            failures += shown(grade) + u"（" + mkdirFailure(error, dirs) + u"）";
            continue;
        }
        if (withSamples)
            dirs.copyMissingFiles(inFolder(samples, grade), grade);
    }
    if (failures.empty())
        return {};
    return u"次のフォルダを作成できませんでした。\n\n" + failures
        + u"\n\n表示面の右クリックの「問題フォルダを選ぶ…」で、別のフォルダを選べます。";
}

std::optional<int> FolderPolicy::gradeOf(const std::u16string &folder)
{
    const std::u16string cleaned = cleanPath(folder);
    const std::u16string name = cleaned.substr(cleaned.rfind(u'/') + 1);
    for (int i = 0; i < gradeCount; ++i) {
        if (name == gradeFolderName(i))
            return i;
    }
    return std::nullopt;
}

std::u16string mkdirFailure(int error, const Directories &directories)
{
    switch (error) {
    case EEXIST:
        return u"同じ名前のファイルがあります";
    case EACCES:
    case EPERM:
        return u"その場所に書き込む権限がありません";
    case EROFS:
        return u"読み取り専用の場所です";
    case ENOSPC:
    case EDQUOT:
        return u"ディスクに空きがありません";
    case ENOENT:
    case ENOTDIR:
        return u"その場所がありません";
    default:
        return directories.errorText(error);
    }
}

} // namespace kazumiru
