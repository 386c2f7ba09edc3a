#pragma once

#include <QString>

namespace kazumiru {

// Where the window starts, as the command line asks.
struct StartOptions
{
    QString path; // a folder holding the grade folders, or a problem file; empty: none
    bool library = false; // the folder "カズミル" in the user's documents holds the grade folders
    bool fullscreen = false;
};

struct CommandLine
{
    enum Outcome { Run, Help, Version, Error };
    Outcome outcome = Run;
    StartOptions start;
    QString output; // the help, the version or the error, ready to print
};

// Reads kazumiru [FOLDER | FILE] [--library] [--fullscreen]; arguments include the program's
// name first, and names are read as decodeArguments reads them.
CommandLine parseCommandLine(const QStringList &arguments);

// Asks only for the help or the version, which need no display.
bool asksForTextOnly(int argc, char *argv[]);

} // namespace kazumiru
