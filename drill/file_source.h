#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kazumiru {

// The bytes of one file, handed out in pieces as the loader asks for them: the loader stops
// asking once it has what it needs, so a huge file is never read past that.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // Up to size more bytes into data: how many came (0 at the end), nothing on a read error.
    virtual std::optional<std::size_t> read(char *data, std::size_t size) = 0;
};

// Bytes already in memory, as a front end without files has them.
class MemoryBytes final : public ByteSource
{
public:
    explicit MemoryBytes(std::string_view bytes) : rest(bytes) { }
    std::optional<std::size_t> read(char *data, std::size_t size) override
    {
        const std::size_t count = std::min(size, rest.size());
        if (count > 0)
            std::memcpy(data, rest.data(), count);
        rest.remove_prefix(count);
        return count;
    }

private:
    std::string_view rest;
};

// Opens files for the drill, which never opens one itself.
class FileSource
{
public:
    virtual ~FileSource() = default;
    // The path as the file system holds it: bytes, which need not be valid in any encoding.
    // Nothing when there is no file there that can be read.
    virtual std::unique_ptr<ByteSource> open(const std::string &path) = 0;
    // The bytes the file system knows a path by, for a path as the user reads it: a folder
    // unzipped from Windows keeps its code page 932 name and is found by it all the same.
    virtual std::string pathBytes(const std::u16string &path) const = 0;
    // A path's bytes as the user reads them.
    virtual std::u16string decodedPath(const std::string &path) const = 0;
    // The path made absolute against the working folder, as the messages name a file.
    virtual std::u16string absolutePath(const std::u16string &path) const = 0;
};

} // namespace kazumiru
