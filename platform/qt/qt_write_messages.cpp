/*
 * Puts a failed write into words. The failure selects a message, the core supplies its text in the
 * chosen language, and the kind or the system's error is filled in where the message has a place
 * for it. writeFailureText then sets the path in front.
 */
#include "platform/qt/qt_write_messages.h"

#include "platform/qt/qt_text.h"
#include "platform/qt/qt_tool_language.h"

#include <cstring>
#include <optional>

namespace kazumiru {

namespace {

// None yields nullopt, which becomes an empty reason. With no default case, a compiler can warn
// when a new failure lacks a message.
std::optional<WriteMessage> messageFor(WriteFailure failure)
{
    switch (failure) {
    case WriteFailure::None:
        break;
    case WriteFailure::ReplacesInput:
        return WriteMessage::ReplacesInput;
    case WriteFailure::FolderMissing:
        return WriteMessage::FolderMissing;
    case WriteFailure::IsFolder:
        return WriteMessage::IsFolder;
    case WriteFailure::NotRegularFile:
        return WriteMessage::NotRegularFile;
    case WriteFailure::SymbolicLink:
        return WriteMessage::SymbolicLink;
    case WriteFailure::OtherKind:
        return WriteMessage::OtherKind;
    case WriteFailure::ReadOnlyFile:
        return WriteMessage::ReadOnlyFile;
    case WriteFailure::ReadOnlyFolder:
        return WriteMessage::ReadOnlyFolder;
    case WriteFailure::WriteFailed:
        return WriteMessage::WriteFailed;
    }
    return std::nullopt;
}

} // namespace

QString systemReason(int error, Language language)
{
    if (const std::optional<std::u16string_view> common = commonSystemReason(error, language))
        return toQString(*common);
    // strerror answers in the locale's encoding, so it is decoded as such and not as UTF-8.
    return QString::fromLocal8Bit(std::strerror(error));
}

QString writeFailureReason(const WriteResult &result, const QString &kind, Language language)
{
    const std::optional<WriteMessage> message = messageFor(result.failure);
    if (!message)
        return {};
    QString reason = toQString(text(*message, language));
    // Just these two messages are given an argument; the rest are returned as they stand.
    if (*message == WriteMessage::OtherKind)
        return reason.arg(kind);
    if (*message == WriteMessage::WriteFailed)
        return reason.arg(systemReason(result.error, language));
    return reason;
}

// Meant for a failed result: with None the text would be the path and a colon with nothing after.
QString writeFailureText(const WriteResult &result, const QString &shownPath, const QString &kind,
                         Language language)
{
    return shownPath + u": "_qs + writeFailureReason(result, kind, language);
}

} // namespace kazumiru
