#pragma once

#include "check/message_table.h"

#include <optional>
#include <string_view>

namespace kazumiru {

// What a failed write means to the teacher, the same words in every program: one message for
// each way a checked write fails.
enum class WriteMessage {
    ReplacesInput,
    FolderMissing,
    IsFolder,
    NotRegularFile,
    SymbolicLink,
    OtherKind, // %1 the kind being written ("PDF", "PNG")
    ReadOnlyFile,
    ReadOnlyFolder,
    WriteFailed, // %1 the system's reason
};

// The reason alone, a sentence without the file's name.
std::u16string_view text(WriteMessage message, Language language);

// The system's error number in words, where it is a common one; the rest say it in the
// system's own words.
std::optional<std::u16string_view> commonSystemReason(int error, Language language);

} // namespace kazumiru
