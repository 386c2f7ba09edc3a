#pragma once

#include "drill/folder_policy.h"

#include <string>

namespace kazumiru {

// The directories of this machine and this user, paths found by their bytes as
// fileSystemPath finds them.
class LocalDirectories : public Directories
{
public:
    PathKind kind(const std::u16string &path) const override;
    std::u16string current() const override;
    bool enter(const std::u16string &path) override;
    int makePath(const std::u16string &path) override;
    int makeFolder(const std::u16string &path) override;
    void copyMissingFiles(const std::u16string &from, const std::u16string &to) override;
    std::u16string home() const override;
    std::u16string documents() const override;
    std::u16string errorText(int error) const override;
    static std::u16string sampleSets(); // the bundled problem sets, one folder per grade
};

} // namespace kazumiru
