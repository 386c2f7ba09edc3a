/*
 * Holds the wording for failed writes in two constant tables and looks it up by message or by
 * system error number. Messages are indexed directly by their enum value, while error numbers,
 * which are sparse, are searched for. Both lookups return views of string literals, so the results
 * stay valid for the whole run.
 */
#include "check/write_messages.h"

#include <cerrno>

namespace kazumiru {

namespace {

// The %1 in OtherKind and WriteFailed is still in the text that text() returns; withArguments
// fills it in.
constexpr MessageRow<WriteMessage> texts[] = {
    {WriteMessage::ReplacesInput, u"問題ファイルの上には書き出せません（問題が消えてしまいます）",
     u"that is a problem file being read; writing there would destroy it"},
    {WriteMessage::FolderMissing, u"出力先のフォルダがありません",
     u"the output folder does not exist"},
    {WriteMessage::IsFolder, u"フォルダなので書き込めません",
     u"cannot write here: that is a folder"},
    {WriteMessage::NotRegularFile,
     u"普通のファイルではないので書き出せません（デバイスや FIFO は置き換えません）",
     u"not a regular file; a device or a FIFO is never replaced"},
    {WriteMessage::SymbolicLink,
     u"シンボリックリンクなので書き出せません（リンク先のファイルを指定してください）",
     u"a symbolic link is never written through or replaced; give the file it points to"},
    {WriteMessage::OtherKind,
     u"%1 ではないファイルがすでにあるので書き出せません（上書きすると元の"
     u"内容が消えてしまいます）",
     u"a file that is not a %1 is there; writing would destroy it"},
    {WriteMessage::ReadOnlyFile,
     u"読み取り専用のファイルなので書き込めません（書き込みを許可すると置き"
     u"換えられます）",
     u"cannot write here: the file is read-only"},
    {WriteMessage::ReadOnlyFolder, u"書き込めません（フォルダが読み取り専用です）",
     u"cannot write here: the folder is read-only"},
    {WriteMessage::WriteFailed, u"書き込めませんでした（%1）。同じ名前の元のファイルはそのままです",
     u"writing failed (%1); any file of that name is as it was"},
};
// textOf indexes without a bounds check and relies on this. A key added after WriteFailed has to
// take its place here, or its missing row would go unnoticed.
static_assert(inKeyOrder(texts, WriteMessage::WriteFailed));

struct Reason
{
    int error;
    std::u16string_view japanese;
    std::u16string_view english;
};

constexpr Reason reasons[] = {
    {ENOSPC, u"ディスクの空きがありません", u"no space left on the disk"},
    {EDQUOT, u"ディスクの使用量の割り当てを超えます", u"the disk quota is used up"},
    {EFBIG, u"ファイルの大きさの上限を超えます", u"the file would be too large"},
    {EIO, u"ディスクの読み書きでエラーが起きました", u"an input/output error"},
    {EROFS, u"読み取り専用のディスクです", u"the disk is read-only"},
    {EACCES, u"書き込む許可がありません", u"permission denied"},
    {EPERM, u"書き込む許可がありません", u"permission denied"},
};

} // namespace

std::u16string_view text(WriteMessage message, Language language)
{
    return textOf(texts, message, language);
}

std::optional<std::u16string_view> commonSystemReason(int error, Language language)
{
    // A number without a row, 0 included, gives nullopt, which leaves the wording to the caller.
    for (const Reason &row : reasons) {
        if (row.error == error)
            return inLanguage(language, row.japanese, row.english);
    }
    return std::nullopt;
}

} // namespace kazumiru
