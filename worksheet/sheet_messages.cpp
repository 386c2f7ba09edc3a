/*
 * Supplies the sheet printing tool's user-visible text in Japanese and English. Short messages sit
 * in a compile-time table with one row per SheetMessage, while the two help texts are whole raw
 * strings. Both public functions take the language from the caller, pick the matching UTF-16 text
 * and return it as a QString, so no chosen language is kept here. Messages come back with %1 and
 * %2 still in place, to be filled by whoever shows them.
 */
#include "worksheet/sheet_messages.h"

#include "check/message_table.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_tool_language.h"

namespace kazumiru::worksheet {

namespace {

// One row per message, in the order of the enum.
constexpr MessageRow<SheetMessage> texts[] = {
    {SheetMessage::CannotRead, u"%1: ファイルを読めません", u"%1: cannot read the file"},
    {SheetMessage::NoProblems, u"%1: 問題の対がありません（タイトルの対だけです）",
     u"%1: the file holds no problem pairs (only its title pair)"},
    {SheetMessage::NotText, u"%1: %2", u"%1: %2"},
    {SheetMessage::Written, u"%1 に書き出しました（%2 ページ）", u"wrote %1 (%2 pages)"},
    {SheetMessage::UnknownOption, u"知らないオプションです: %1", u"unknown option: %1"},
    {SheetMessage::MissingArgument, u"%1 には値が要ります", u"%1 needs a value"},
    {SheetMessage::BadValue, u"%1 の値が正しくありません: %2", u"%1 cannot be %2"},
    {SheetMessage::BadCount, u"--count は 1 から %1 までの整数です",
     u"--count takes a whole number from 1 to %1"},
    {SheetMessage::NoFiles, u"問題ファイルを指定してください", u"no problem file given"},
    {SheetMessage::NoOutput, u"出力先の PDF を -o で指定してください",
     u"give the output PDF with -o"},
    {SheetMessage::TryHelp, u"使い方は kazumiru-print --help で表示されます",
     u"try kazumiru-print --help"},
};
// Compile-time check that the rows and the enum keep step, so that a misplaced row stops the build
// instead of showing the wrong message. TryHelp is passed as the last enumerator: a message added
// after it has to take its place in this line.
static_assert(inKeyOrder(texts, SheetMessage::TryHelp));

// Descriptions start after 30 columns, a Japanese character counting as two: the --title line uses
// 2 + 8 + 6 = 16 and is padded with 14 spaces. The defaults repeat those of LayoutOptions (key, 1,
// textbook, A4), and the limit of 100 is plain text although BadCount gets its limit through %1,
// so a change to either must be made here by hand.
const char16_t helpJapanese[] = uR"(使い方: kazumiru-print [オプション] ファイル... -o 出力.pdf

問題ファイルから、表示パネルと同じ読み方のプリント（問題と解答）を PDF で作ります。
ファイルが複数のときは、ファイルごとのプリントを 1 つの PDF に続けて入れます。

オプション:
  -o, --output 出力.pdf       書き出す PDF（書き終えてから置き換えるので、失敗しても
                              同じ名前の既存のファイルは壊れません。置き換えるのは前に
                              作った PDF だけで、問題ファイルなどほかのファイル、読み取り
                              専用のファイル、デバイス、FIFO、シンボリックリンクは
                              置き換えません）
  --random[=種]               ランダムの出題と同じ順（種を省くと種を選び、ページの下に
                              印刷します。同じ種で同じ順のプリントがもう一度作れます）
  --count N                   問題の数（「問題数」の欄と同じく、問題より多いときは
                              最初から繰り返します。1 から 100 まで）
  --answers key|beside|none   key: 解答を別のページに（既定）、beside: 問題の右に、
                              none: 解答なし
  --columns 1|2               段の数（既定 1）
  --style textbook|panel      組み方（textbook: 教科書のように組む（既定）、panel: 画面の
                              パネルのとおり）
  --paper A4|B5|A3|Letter     用紙（既定 A4。B5 は JIS B5）
  --title 文字列              ファイルのタイトルの対の代わりに使う見出し
  --lang ja|en                メッセージの言語（既定は日本語。LC_ALL、LC_MESSAGES、LANG の
                              最初に設定されたものが en で始まるときは英語）
  --help                      この説明を表示します
  --version                   版を表示します
  --                          これより後はすべてファイル名として扱います

終了コード: 0 成功、1 読めないファイルか問題のないファイル、2 使い方の誤りか書き出せない
出力先。どの場合も、失敗したときは何も書き出しません。
)";

// Matches helpJapanese option by option, so the two are edited together. The raw string keeps its
// line breaks as typed and already ends with one.
const char16_t helpEnglish[] = uR"(Usage: kazumiru-print [options] FILE... -o OUT.pdf

Makes a worksheet and its answer key as PDF from problem files, read exactly as the
display panel reads them. Several files make one PDF, one sheet after another.

Options:
  -o, --output OUT.pdf        the PDF to write (written whole, then renamed, so a failure
                              never damages an existing file of that name; it replaces
                              an older PDF only, never a problem file or another kind
                              of file, a read-only file, a device, a FIFO or a link)
  --random[=SEED]             the order a random run gives from SEED (without one, a seed
                              is chosen; it is printed in the footer, so the same sheet can
                              be made again)
  --count N                   how many problems, as the count box: beyond the set it
                              repeats from the start (1 to 100)
  --answers key|beside|none   key: answers on pages of their own (default); beside: next
                              to each problem; none: no answers
  --columns 1|2               columns of problems (default 1)
  --style textbook|panel      how problems are set: textbook, as a textbook sets
                              mathematics (default); panel, as the display panel shows them
  --paper A4|B5|A3|Letter     paper size (default A4; B5 is JIS B5)
  --title TEXT                heading in place of the file's title pair
  --lang ja|en                language of the messages (default Japanese; English when the
                              first of LC_ALL, LC_MESSAGES, LANG that is set starts with en)
  --help                      show this help
  --version                   show the version
  --                          every later argument is a file name

Exit status: 0 success, 1 a file could not be read or holds no problems, 2 wrong use or an
output that cannot be written. Whenever it fails, nothing is written.
)";

} // namespace

// Returns the template unfilled. The caller adds the arguments in the order noted at the enum:
// Written with a.pdf and 3 becomes "wrote a.pdf (3 pages)".
QString text(SheetMessage message, Language language)
{
    return toQString(textOf(texts, message, language));
}

// The help has no placeholders, so the result can be shown as it is.
QString printHelpText(Language language)
{
    return toQString(inLanguage(language, helpJapanese, helpEnglish));
}

} // namespace kazumiru::worksheet
