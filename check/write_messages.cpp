#include "check/write_messages.h"

#include <cerrno>
#include <cstring>

namespace kazumiru {

QString systemReason(int error, Language language)
{
    const struct
    {
        int error;
        const char16_t *japanese;
        const char16_t *english;
    } reasons[] = {
        {ENOSPC, u"ディスクの空きがありません", u"no space left on the disk"},
        {EDQUOT, u"ディスクの使用量の割り当てを超えます", u"the disk quota is used up"},
        {EFBIG, u"ファイルの大きさの上限を超えます", u"the file would be too large"},
        {EIO, u"ディスクの読み書きでエラーが起きました", u"an input/output error"},
        {EROFS, u"読み取り専用のディスクです", u"the disk is read-only"},
        {EACCES, u"書き込む許可がありません", u"permission denied"},
        {EPERM, u"書き込む許可がありません", u"permission denied"},
    };
    for (const auto &row : reasons)
        if (row.error == error)
            return inLanguage(language, row.japanese, row.english);
    return QString::fromLocal8Bit(std::strerror(error));
}

QString writeFailureReason(const WriteResult &result, const QString &kind, Language language)
{
    switch (result.failure) {
    case WriteFailure::None:
        break;
    case WriteFailure::ReplacesInput:
        return inLanguage(language, u"問題ファイルの上には書き出せません（問題が消えてしまいます）",
                          u"that is a problem file being read; writing there would destroy it");
    case WriteFailure::FolderMissing:
        return inLanguage(language, u"出力先のフォルダがありません",
                          u"the output folder does not exist");
    case WriteFailure::IsFolder:
        return inLanguage(language, u"フォルダなので書き込めません",
                          u"cannot write here: that is a folder");
    case WriteFailure::NotRegularFile:
        return inLanguage(
            language,
            u"普通のファイルではないので書き出せません（デバイスや FIFO は置き換えません）",
            u"not a regular file; a device or a FIFO is never replaced");
    case WriteFailure::SymbolicLink:
        return inLanguage(
            language,
            u"シンボリックリンクなので書き出せません（リンク先のファイルを指定してください）",
            u"a symbolic link is never written through or replaced; give the file it points to");
    case WriteFailure::OtherKind:
        return inLanguage(language,
                          u"%1 ではないファイルがすでにあるので書き出せません（上書きすると元の"
                          u"内容が消えてしまいます）",
                          u"a file that is not a %1 is there; writing would destroy it")
            .arg(kind);
    case WriteFailure::ReadOnlyFile:
        return inLanguage(language,
                          u"読み取り専用のファイルなので書き込めません（書き込みを許可すると置き"
                          u"換えられます）",
                          u"cannot write here: the file is read-only");
    case WriteFailure::ReadOnlyFolder:
        return inLanguage(language, u"書き込めません（フォルダが読み取り専用です）",
                          u"cannot write here: the folder is read-only");
    case WriteFailure::WriteFailed:
        return inLanguage(language,
                          u"書き込めませんでした（%1）。同じ名前の元のファイルはそのままです",
                          u"writing failed (%1); any file of that name is as it was")
            .arg(systemReason(result.error, language));
    }
    return {};
}

QString writeFailureText(const WriteResult &result, const QString &shownPath, const QString &kind,
                         Language language)
{
    return shownPath + u": "_qs + writeFailureReason(result, kind, language);
}

} // namespace kazumiru
