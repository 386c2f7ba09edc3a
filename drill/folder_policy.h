#pragma once

// Where the grade folders are, making and filling them, and choosing a folder: decisions and
// the words that tell them, returned as values. The window asks and shows; only the directory
// seam below touches the file system.
#include "drill/choices.h"

#include <optional>
#include <string>

namespace kazumiru {

// What a path names (symbolic links followed).
enum class PathKind { Missing, File, Folder, Other };

// What the folder policy asks of the file system and the desktop. Paths are read as the user
// reads them; the directories find them by their bytes, so a code page 932 name works too.
class Directories
{
public:
    virtual ~Directories() = default;
    virtual PathKind kind(const std::u16string &path) const = 0;
    virtual std::u16string current() const = 0; // the working folder
    virtual bool enter(const std::u16string &path) = 0; // makes it the working folder
    // 0 when made (or there already), else the errno of the failure.
    virtual int makePath(const std::u16string &path) = 0; // with the folders above it
    virtual int makeFolder(const std::u16string &path) = 0; // one folder, mode 0777 less the umask
    // Copies the problem files (*.txt) of one folder into another, keeping any of the same name.
    virtual void copyMissingFiles(const std::u16string &from, const std::u16string &to) = 0;
    virtual std::u16string home() const = 0; // $HOME as set; empty when not set
    virtual std::u16string documents() const = 0; // the desktop's documents folder as written
    // The system's words for an errno.
    virtual std::u16string errorText(int error) const = 0;
};

// The command line's part in where the window starts.
struct FolderStart
{
    std::u16string path; // a folder holding the grade folders, or a problem file; empty: none
    bool library = false; // the folder "カズミル" in the user's documents holds the grade folders
};

// How the window starts: what to tell, what to ask, what to open.
struct StartPlan
{
    std::u16string error; // to show before going on; empty: none
    // Where the grade folders are missing: the start-up question names it; empty: not asked.
    std::u16string foldersPlace;
    bool withSamples = false; // the folders made there get the bundled samples
    std::u16string file; // the problem file to open after start-up, absolute; empty: none
};

// A folder the teacher chose, entered: its grade, and where to go back to.
struct FolderChoice
{
    std::u16string error; // nothing was entered; empty: entered
    int grade = startGrade;
    std::u16string previous; // the working folder before
    std::u16string
        foldersPlace; // where the grade folders are missing: asked about; empty: not asked
};

// The question before the grade folders are made.
struct FoldersQuestion
{
    std::u16string text;
    std::u16string informative; // where, as rich text on a line that never breaks
};

class FolderPolicy
{
public:
    // samples: the folder of the bundled problem sets, one folder per grade.
    FolderPolicy(Directories &directories, std::u16string sampleSets);

    // Enters the folder the command line names (or --library's); nothing is made yet.
    StartPlan start(const FolderStart &options);
    // Enters a chosen folder, a grade folder standing for the one that holds it; checkedGrade
    // is the grade checked now (-1: none).
    FolderChoice choose(const std::u16string &folder, int checkedGrade);
    FoldersQuestion question(bool atStartUp, bool withSamples, const std::u16string &place) const;
    // After an OK: makes the place, enters it and makes the missing grade folders; the failure
    // to tell, empty when all are there.
    std::u16string makeGradeFolders(const std::u16string &place, bool withSamples);
    // The grade whose folder this is, by its name.
    static std::optional<int> gradeOf(const std::u16string &folder);
    // A path as messages show it: absolute.
    std::u16string shown(const std::u16string &path) const;

private:
    Directories &dirs;
    std::u16string samples;
};

// Why a folder could not be made, in words a teacher can act on; others in the system's.
std::u16string mkdirFailure(int error, const Directories &directories);

// A path with "." and ".." and doubled or trailing slashes resolved, as the messages show it.
std::u16string cleanPath(const std::u16string &path);

} // namespace kazumiru
