#pragma once

// Where the grade folders are, making and filling them, and choosing a folder: decisions and
// the words that tell them, returned as values. The window asks and shows; only the directory
// seam below touches the file system.
#include "choices.h"
#include "command_line.h"
#include "file_names.h"

#include <QString>

#include <optional>

namespace kazumiru {

// What the folder policy asks of the file system and the desktop. Paths are read as the user
// reads them and found by their bytes (fileSystemPath), so a code page 932 name works too.
class Directories
{
public:
    virtual ~Directories() = default;
    virtual PathKind kind(const QString &path) const = 0;
    virtual QString current() const = 0; // the working folder
    virtual bool enter(const QString &path) = 0; // makes it the working folder
    // 0 when made (or there already), else the errno of the failure.
    virtual int makePath(const QString &path) = 0; // with the folders above it
    virtual int makeFolder(const QString &path) = 0; // one folder, mode 0777 less the umask
    // Copies the problem files (*.txt) of one folder into another, keeping any of the same name.
    virtual void copyMissingFiles(const QString &from, const QString &to) = 0;
    virtual QString home() const = 0; // $HOME as set; null when not set
    virtual QString documents() const = 0; // the desktop's documents folder as it writes it
};

// The directories of this machine and this user.
class LocalDirectories : public Directories
{
public:
    PathKind kind(const QString &path) const override;
    QString current() const override;
    bool enter(const QString &path) override;
    int makePath(const QString &path) override;
    int makeFolder(const QString &path) override;
    void copyMissingFiles(const QString &from, const QString &to) override;
    QString home() const override;
    QString documents() const override;
    static QString sampleSets(); // the bundled problem sets, one folder per grade
};

// How the window starts: what to tell, what to ask, what to open.
struct StartPlan
{
    QString error; // to show before going on; empty: none
    // Where the grade folders are missing: the start-up question names it; empty: not asked.
    QString foldersPlace;
    bool withSamples = false; // the folders made there get the bundled samples
    QString file; // the problem file to open after start-up, absolute; empty: none
};

// A folder the teacher chose, entered: its grade, and where to go back to.
struct FolderChoice
{
    QString error; // nothing was entered; empty: entered
    int grade = startGrade;
    QString previous; // the working folder before
    QString foldersPlace; // where the grade folders are missing: asked about; empty: not asked
};

// The question before the grade folders are made.
struct FoldersQuestion
{
    QString text;
    QString informative; // where, as rich text on a line that never breaks
};

class FolderPolicy
{
public:
    // samples: the folder of the bundled problem sets, one folder per grade.
    FolderPolicy(Directories &directories, QString sampleSets);

    // Enters the folder the command line names (or --library's); nothing is made yet.
    StartPlan start(const StartOptions &options);
    // Enters a chosen folder, a grade folder standing for the one that holds it; checkedGrade
    // is the grade checked now (-1: none).
    FolderChoice choose(const QString &folder, int checkedGrade);
    FoldersQuestion question(bool atStartUp, bool withSamples, const QString &place) const;
    // After an OK: makes the place, enters it and makes the missing grade folders; the failure
    // to tell, empty when all are there.
    QString makeGradeFolders(const QString &place, bool withSamples);
    // The grade whose folder this is, by its name.
    static std::optional<int> gradeOf(const QString &folder);
    // A path as messages show it: absolute.
    QString shown(const QString &path) const;

private:
    Directories &dirs;
    QString samples;
};

// Why a folder could not be made, in words a teacher can act on.
QString mkdirFailure(int error);

} // namespace kazumiru
