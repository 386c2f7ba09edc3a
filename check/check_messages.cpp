/*
 * Holds the checker's wording in Japanese and English and hands it out by language. Findings, the
 * phrases and summaries that go with them and the command-line errors sit in one table keyed by
 * message, while slot names and the help have their own pairs of constants. The lookups keep no
 * state, so they need no set-up and can be called in any order. Message texts come back as
 * templates: numbered places such as %1 are still in them, and putting in the values is left to
 * the caller. The wording is compiled in, so no translation file has to be found at run time.
 */
#include "check/check_messages.h"

#include <array>
#include <cstddef>

namespace kazumiru::check {

namespace {

// One row per message, in the order of the enum; the texts name the characters as the
// author types them.
constexpr MessageRow<Message> texts[] = {
    {Message::CannotOpen, u"ファイルを開けません", u"cannot open the file"},
    {Message::CannotRead, u"ファイルを最後まで読めません（読めた行だけを調べます）",
     u"cannot read the file to its end (checking the lines read so far)"},
    {Message::EmptyFile, u"空のファイルです。表示するものがありません",
     u"the file is empty: there is nothing to show"},
    {Message::MalformedFraction,
     u"この「[」は分数になりません（「[」分子「/」分母「]」の順に書きます）。「［」と表示されます",
     u"this \"[\" opens no fraction (write \"[\" numerator \"/\" denominator \"]\"); it is "
     u"shown as \"［\""},
    {Message::RootAtEndOfPart,
     u"分数の分子か分母の最後の文字が「r」なので根号になりません。「ｒ」と表示されます"
     u"（「r2:」のように書きます）",
     u"this \"r\" is the last character of its fraction part, so it makes no root and is "
     u"shown as \"ｒ\" (write \"r2:\")"},
    {Message::UnclosedRoot, u"根号の上線が「:」で閉じられないまま行が終わります",
     u"the root's overline is not closed by \":\" before the line ends"},
    {Message::TrailingCaret, u"「^」の後に指数になる文字がありません",
     u"the exponent opened by \"^\" gets no character"},
    {Message::TrailingRoot, u"行が「r」で終わっています。中身のない根号が表示されます",
     u"the line ends with \"r\": a root sign over nothing"},
    {Message::ReplacedSequences,
     u"不正なバイト列 %1 個を「\uFFFD」に置き換えました（%2 として読んでいます）",
     u"%1 invalid byte sequence(s) replaced by \"\uFFFD\" (read as %2)"},
    {Message::LineCut, u"行が長すぎるため、%1 文字で切られます",
     u"the line is too long and is cut after %1 characters"},
    {Message::UnpairedTitle, u"タイトルの2行目がありません", u"the title pair has no second line"},
    {Message::UnpairedQuestion, u"最後の行（問題）に答えの行がありません。この問題は出題されません",
     u"the last line (a question) has no answer line: this problem is never shown"},
    {Message::LinesNotRead, u"読み込むのは %1 行までです。%2 行目から先は読み込まれません",
     u"at most %1 lines are read: the lines from line %2 on are never read"},
    {Message::BytesNotRead,
     u"読み込むのはファイルの先頭 %1 MB までです。ここから先は読み込まれません",
     u"at most the first %1 MB of a file are read: nothing from here on is read"},
    {Message::MayBeEucJp,
     u"CP932（Shift_JIS）として読みましたが、EUC-JP かもしれません。"
     u"文字がおかしく表示されるときは、UTF-8 で保存し直してください",
     u"read as CP932 (Shift_JIS), but it may be EUC-JP: if the text shows wrong, save the file "
     u"as UTF-8"},
    {Message::BlankLinesShift,
     u"空行（%1 行）も行に数えられるため、次の行は%2として読まれ、ここから後は問題の行が答え"
     u"として、答えの行が問題として読まれます。何も表示しない行のつもりでなければ、空行を消して"
     u"ください",
     u"%1 blank line(s) count as lines: the next line is read as %2, and from here on "
     u"questions are read as answers and answers as questions; unless a line showing nothing "
     u"is meant, delete the blank lines"},
    {Message::BlankLinesInStep,
     u"空行（%1 行）も行に数えられるため、ここでは何も表示しない問題や答えが出題されます（次の"
     u"行は%2として読まれ、後の組はずれません）。何も表示しない行のつもりでなければ、空行を"
     u"消してください",
     u"%1 blank lines count as lines: questions or answers showing nothing are shown here (the "
     u"next line is read as %2 and the pairs after stay in step); unless that is meant, delete "
     u"the blank lines"},
    {Message::BlankSubtitle,
     u"タイトルの2行目が空行です。2行目のないタイトルとして表示され、次の行は第 1 問の問題と"
     u"して読まれます",
     u"the title's second line is blank: the title shows without one, and the next line is "
     u"read as problem 1's question"},
    {Message::LineAsQuestion, u"第 %1 問の問題", u"problem %1's question"},
    {Message::LineAsAnswer, u"第 %1 問の答え", u"problem %1's answer"},
    {Message::LineAsSubtitle, u"タイトルの2行目", u"the title's second line"},
    {Message::Shrunk,
     u"全角で %1 文字分の幅があり、起動時の大きさの表示パネル（全角 %2 文字分）に入らないため、"
     u"%3 % に縮めて表示されます（ここから先が入りきらない部分です）",
     u"%1 full-width columns where the display panel holds %2 at its start-up size: shrunk to "
     u"%3 % (from here on it does not fit at full size)"},
    {Message::TooWide,
     u"全角で %1 文字分の幅があり、%2 % に縮めても表示パネルに入らないため、全角 %3 文字目より"
     u"先は切れて表示されません",
     u"%1 full-width columns, too wide even shrunk to %2 %: cut after column %3"},
    {Message::FixedSplit,
     u"1行に収まらないため2行に分けて表示されます。2行目はここからです（1行目は %1 文字）",
     u"too long for one line: shown on two lines, the second starting here (%1 characters on "
     u"the first)"},
    {Message::SpaceSplit, u"この全角スペースで2行に分けて表示されます",
     u"shown on two lines, split at this ideographic space"},
    {Message::AmpersandNoEffect, u"行頭の「&」は表示を変えません（なくても同じに表示されます）",
     u"the leading \"&\" makes no difference: the line is shown the same without it"},
    {Message::AmpersandAfterSpaces,
     u"この「&」は行頭にないので印になりません。この行は記法として読まれ、「＆」と表示されます",
     u"this \"&\" is not at the very start of the line, so it marks nothing: the line is read "
     u"as notation and the \"&\" is shown as \"＆\""},
    {Message::AmpersandInNotation,
     u"記法の行の中の「&」は印にならず、「＆」と表示されます（印になるのは行頭の「&」だけです）",
     u"an \"&\" inside a notation line marks nothing and is shown as \"＆\" (only an \"&\" at "
     u"the start of a line marks it)"},
    {Message::FullWidthAmpersand,
     u"全角の「＆」は印になりません。この行は記法として読まれます（印は半角の「&」です）",
     u"a full-width \"＆\" marks nothing: the line is read as notation (the mark is a half-width "
     u"\"&\")"},
    {Message::StrayColon,
     u"この半角「:」は根号を閉じず、指数の後の空きにもならないので表示されません（「x:y=2:3」は"
     u"「ｘｙ＝２３」と表示されます）。比は全角の「：」で書きます",
     u"this half-width \":\" closes no root and follows no exponent, so it is not shown "
     u"(\"x:y=2:3\" shows as \"ｘｙ＝２３\"); write a ratio with the full-width \"：\""},
    {Message::CaretInFraction,
     u"分数の中の「^」は指数にならず、「＾」と表示されます。指数は分数の外に書きます"
     u"（「[x^2/4]」ではなく「[1/4]x^2」）",
     u"a \"^\" inside a fraction raises nothing and is shown as \"＾\"; write the exponent "
     u"outside the fraction (\"[1/4]x^2\", not \"[x^2/4]\")"},
    {Message::RootEndsOnLast,
     u"分数の中の根号はその部分の最後の文字で閉じられるので、この「%1」は表示されません。"
     u"根号は「:」で閉じます（「[r2:/3]」）",
     u"a root inside a fraction part is closed by the part's last character, so this \"%1\" "
     u"is not shown; close the root with \":\" (\"[r2:/3]\")"},
    {Message::CaretBeforeOperator,
     u"指数になる文字より先に「+」「-」「*」「/」が来て指数が終わるので、何も上付きになりません"
     u"（「x^-1」は「ｘ－１」と表示されます）。上付きの符号は全角で書きます（「x^－1」）",
     u"a \"+\", \"-\", \"*\" or \"/\" ends this exponent before it gets a character, so "
     u"nothing is raised (\"x^-1\" shows as \"ｘ－１\"); write a raised sign full-width "
     u"(\"x^－1\")"},
    {Message::CaretBeforeFraction,
     u"分数は指数になりません。「^」の後の分数は主の行に組まれ、その後の文字が上付きになります"
     u"（「x^[1/2]3」は「３」を上付きにします）。分数の指数は書けないので、式を書き換えます",
     u"a fraction cannot be an exponent: after \"^\" it stays on the main line and the "
     u"character after it is raised instead (\"x^[1/2]3\" raises the \"3\"); rewrite the "
     u"expression without a fractional exponent"},
    {Message::BracketInFraction,
     u"分数の中の「[」は分数にならず、「［」と表示されます（分数は入れ子にできず、最初の「]」で"
     u"終わります）。1 段の分数に書き直します",
     u"a \"[\" inside a fraction opens no fraction and is shown as \"［\" (fractions do not "
     u"nest: this one ends at its first \"]\"); rewrite it as a single fraction"},
    {Message::SmallRootBeforeFraction,
     u"答えの表示パネルには大きな根号がないため、「r[」は小さな「√」と、その後の上に線のない分数"
     u"として表示されます。分子と分母のそれぞれに根号を付けて「%1」と書きます",
     u"the answer panel has no large root sign: \"r[\" shows as a small \"√\" before a "
     u"fraction with no bar over it; write a root over each part, \"%1\""},
    {Message::DisplayFormRoot,
     u"「√」は記号だけが表示され、上の線が付かず根号になりません。根号は「r」で書き、「:」で"
     u"閉じます（「r2:」）",
     u"a typed \"√\" is shown as a bare sign without an overline; write a root with \"r\" "
     u"and close it with \":\" (\"r2:\")"},
    {Message::DisplayFormPower,
     u"「%1」は指数として組まれず、1 文字のまま表示されます。指数は「^%2」と書きます",
     u"a typed \"%1\" is not set as an exponent but shown as a character of its own; write "
     u"\"^%2\""},
    {Message::DisplayFormHalf,
     u"「½」は分数として組まれず、1 文字のまま表示されます。分数は「[1/2]」と書きます",
     u"a typed \"½\" is not set as a fraction but shown as a character of its own; write "
     u"\"[1/2]\""},
    {Message::DisplayFormOperator,
     u"「%1」は記法の演算子にならず、文字のまま表示されます（指数を終わらせません）。記法では"
     u"「%2」と書きます",
     u"a typed \"%1\" is no operator to the notation but a plain character (it does not end "
     u"an exponent); write \"%2\""},
    {Message::MissingGlyph,
     u"%1 は表示パネルの書体 %2 にないため、表示されないか、ほかの書体の字形で表示されます。"
     u"別の文字で書きます",
     u"%1 is not in the panel's face %2: it shows as nothing, or in another face's shape; "
     u"write it another way"},
    {Message::MissingGlyphBrush,
     u"%1 は表示パネルの書体 %2 にないため、表示されないか、ほかの書体の字形で表示されます"
     u"（x・y・a・b のどれも含まない行は明朝の書体で表示され、この文字も表示されます）",
     u"%1 is not in the panel's face %2: it shows as nothing, or in another face's shape (a "
     u"line without \"x\", \"y\", \"a\" or \"b\" is set in the Mincho face, which has it)"},
    {Message::Summary,
     u"文字コード %1、%2 行を読み込み、問題 %3 問、行の種類: 記法 %4 行・全角テキスト %5 行・"
     u"印付きテキスト %6 行",
     u"encoding %1, lines read %2, problems %3; line kinds: notation %4, wide text %5, "
     u"marked text %6"},
    {Message::QuestionSide, u"問題", u"question"},
    {Message::AnswerSide, u"答え", u"answer"},
    {Message::UnknownOption, u"知らないオプションです: %1", u"unknown option: %1"},
    {Message::MissingArgument, u"オプション %1 には値が必要です", u"option %1 needs a value"},
    {Message::BadLanguage, u"--lang には ja か en を指定します: %1", u"--lang takes ja or en: %1"},
    {Message::NoFiles, u"問題ファイルを指定してください", u"no problem file given"},
    {Message::SameImageFolder, u"--png の画像フォルダ名が重なります: %1",
     u"two files would share the image folder %1"},
    {Message::SheetOfOneFile,
     u"--sheet の一覧は 1 つの問題ファイルにつき 1 枚です。ファイルを 1 つだけ指定します",
     u"--sheet makes one overview of one problem file: give a single file"},
    {Message::BadStyle, u"--style には panel か textbook を指定します: %1",
     u"--style takes panel or textbook: %1"},
    {Message::CannotWriteOutput, u"標準出力に書き込めません（%1）",
     u"cannot write to standard output (%1)"},
    {Message::TryHelp, u"使い方は kazumiru-check --help を見てください",
     u"see kazumiru-check --help"},
};
// Stops the build when inKeyOrder does not accept the rows, with TryHelp as the last key. A new
// message therefore needs its row at the same place as in the enum, and one added behind TryHelp
// has to be named here instead. The check covers keys, not wording. Both texts of a row must keep
// using the same numbered places, since the caller passes one set of values for either language:
// Shrunk takes %1, %2 and %3 in both. The bare percent sign after %3 there is plain text, not a
// fourth place.
static_assert(inKeyOrder(texts, Message::TryHelp));

// The position is the slot number: 0 main, 1 upper, 2 lower, 3 exponent, 4 upper bar, 5 lower bar.
// Reordering the names would label a finding with the wrong line of the display without any error.
// The size is written out, so a seventh name does not compile until the type is changed, but a
// forgotten one does compile: the last element is then a null pointer, and making a string view
// from it is undefined behaviour.
constexpr std::array<const char16_t *, 6> japaneseSlots
    = {u"主の行", u"上の行", u"下の行", u"指数の行", u"上の線の行", u"下の線の行"};
// Must follow the Japanese names position by position, as one slot number is used for both. The
// array type has to stay the same too, length included, because slotName binds a single reference
// to whichever of the two it picks. Lengthening only one of them breaks that choice at compile
// time.
constexpr std::array<const char16_t *, 6> englishSlots
    = {u"main line",     u"upper line",     u"lower line",
       u"exponent line", u"upper bar line", u"lower bar line"};

const char16_t helpJapanese[] = uR"(使い方: kazumiru-check [オプション] ファイル...

問題ファイルをカズミルと同じ読み込み（文字コードの判定、改行、末尾の空行、201 行の上限、
行の種類）と同じ組版で読み、カズミルがどう表示するかを、エディタで飛べる形で 1 件 1 行に
報告します:
  ファイル:行:桁: error|warning|note: メッセージ
行は 1 から、桁は文字単位で 1 から数えます。

オプション:
  --help           この説明を表示します
  --version        版を表示します
  --lang ja|en     メッセージの言語（既定は日本語。LC_ALL、LC_MESSAGES、LANG の最初に
                   設定されたものが en で始まるときは英語）
  --dump           報告の代わりに、問題の対ごとに組版結果を JSON Lines で出力します
  --png フォルダ   対ごとの表示パネルを起動時の大きさで フォルダ/NNN.png に書き出します
                   （000.png がタイトルの対）。ファイルが複数のときは
                   フォルダ/ファイル名（拡張子なし）/NNN.png。ディスプレイは不要です
  --sheet ファイル.png
                   全部の対（タイトルと、番号付きの問題と答え）を並べた一覧を 1 枚の
                   画像に書き出します。問題ファイルは 1 つだけ。ディスプレイは不要です
  --style panel|textbook
                   --png と --sheet の組み方（panel: 画面のパネルのとおり（既定）、
                   textbook: 「教科書体で表示」のとおり、教科書のように組む）
  --               これより後はすべてファイル名として扱います

error（表示が崩れるもの）:
  ・分数にならない「[」（後ろに「/」と、その後の「]」がない。「]」が「/」より前）
  ・分数の分子か分母で、最後の「r」がその最後の文字
  ・開けない、または最後まで読めないファイル
  ・テキストでないファイル（PDF、画像、ZIP、Word や Excel の文書、タブ以外の制御文字を含む
    もの）: カズミルは読み込まないので、そのことだけを報告します
warning（意図と違う表示になりやすいもの）:
  ・答えの行がない最後の行、202 行目から先の読み込まれない行、空のファイル
  ・途中の空行（空か、空白だけの行）: 1 行に数えられるので、その後の問題と答えの組がずれるか、
    何も表示しない問題や答えになります（ファイルの最後の空行は行に数えません）
  ・「:」で閉じられないまま行末まで続く根号、行末の「^」や「r」
  ・不正なバイト列の置き換え、長すぎて切られる行
  ・起動時の大きさの表示パネル（全角 15 文字分）に入らない行: 縮めて表示される行は縮める割合を、
    60 % に縮めても入らない行は切れ始める文字の桁を示します（半角は全角の半分、指数の行はその半分）
  ・文字数で 2 行に分けられる文章の行（2 行目の始まる桁を示します）
  ・意味のない「&」: 行頭の「&」を除いても同じ種類・同じ表示になる行、行頭の空白の後や
    記法の行の途中の「&」（印にならず「＆」と表示されます）、記法の行の行頭の全角「＆」
  ・記法の行で表示が書いたものと違うもの: 根号を閉じず指数の後の空きにもならない半角「:」
    （表示されません）、分数の中の「^」と「[」（「＾」「［」と表示されます）、「:」以外の
    文字で終わる根号入りの分数の部分（その文字が消えます）、「+」「-」「*」「/」で何も
    上付きにならない「^」、分数の前の「^」（分数は上付きになりません）、表示の形のまま
    打った「√」「²」「³」「½」「÷」「×」、答えの行の「r[」（小さな「√」と上に線のない
    分数になります）
  ・表示パネルの書体にない文字（行ごとに選ばれる書体で描けるかを調べます）
note:
  ・全角スペースで 2 行に分けられる文章の行（作者の意図した改行と見なします）
  ・タイトルの2行目の空行
  ・ファイルごとのまとめ: 文字コード、読み込んだ行数、問題数、行の種類ごとの行数

--dump の 1 行（対 0 はタイトルの対で 1・2 行目、対 n は 2n+1・2n+2 行目）:
  {"file":…,"pair":n,"question":{"line":…,"text":…,"kind":…,"face":…,"slots":[6 個],
  "rootSign":{"visible":…,"left":…}},"answer":{"line":…,"text":…,"kind":…,"face":…,
  "slots":[6 個]}}
  text は行の表の文字列（印の「&」なし）、kind は行の種類（0 記法・1 全角テキスト・
  2 印付きテキスト）、face と slots は typesetQuestion、typesetAnswer の後の書体と 6 つの
  行の文字列です。答えの行がない対の answer は null です。rootSign の left は大きな √ の
  位置を昔からの数え方で表します（11 ＋ 60 × その前の列数。「:」「[」「^」はそれぞれ 1 回だけ
  差し引き）。表示では √ は分数の前に空けた列に描かれます。

終了コード: 0 error なし、1 error あり、2 使い方の誤りか、書き出せない出力（標準出力、画像）。
画像は書き終えてから置き換えるので、失敗しても同じ名前の既存の画像は壊れません。PNG 画像
でないファイル（問題ファイルなど）、デバイスや FIFO、シンボリックリンクは置き換えません。
)";

// Mirrors the Japanese help section by section, so an option, limit or finding changed in one has
// to be changed in the other; nothing compares the two. The table rows carry no severity, so a
// finding that moves between error, warning and note also has to move between these lists. By the
// figures given, a line of 20 full-width columns on a 15-column panel shrinks to about 75 %, and
// 25 columns is the most that fits at 60 %. For the root sign, two columns before it give 11 + 60
// * 2 = 131, before the allowances.
const char16_t helpEnglish[] = uR"(Usage: kazumiru-check [options] FILE...

Reads problem files with the same loader as カズミル (encoding detection, line ends, blank
lines at the end, the 201-line limit, line kinds) and the same typesetters, and reports what the program will do,
one finding per line in the form editors can jump to:
  FILE:LINE:COLUMN: error|warning|note: message
LINE counts from 1, COLUMN counts characters from 1.

Options:
  --help           show this help
  --version        show the version
  --lang ja|en     language of the messages (Japanese by default; English when the first
                   of LC_ALL, LC_MESSAGES, LANG that is set begins with "en")
  --dump           instead of the findings, print what the typesetters produce for each
                   line pair, as JSON Lines
  --png DIR        render each pair as the display panel shows it at its start-up size
                   into DIR/NNN.png (000.png is the title pair); with several files into
                   DIR/NAME/NNN.png, NAME being the file name without its extension.
                   Needs no display
  --sheet FILE.png write one overview image of every pair (the title pair, then each
                   problem with its number, question and answer) in a grid; one problem
                   file only. Needs no display
  --style panel|textbook
                   how --png and --sheet set each pair: as the panel shows it (panel, the
                   default), or as a textbook sets it, as "教科書体で表示" shows it (textbook)
  --               everything after this is a file name

error (the display goes wrong):
  - a "[" that opens no fraction (no "/" and then "]" after it, or "]" before "/")
  - a fraction part whose last "r" is its last character
  - a file that cannot be opened, or cannot be read to its end
  - a file that is no text (a PDF, an image, a zip, a Word or Excel document, anything holding
    a control character other than a tab): the program does not load it, and that is all
    that is said of it
warning (the display is likely not what the author meant):
  - an unpaired last line, lines from the 202nd on that are never read, an empty file
  - a blank line (empty, or spaces only) before the end: it counts as a line, so the pairs
    after it shift or an empty question or answer is shown (blank lines at the end of a file
    are no lines of it)
  - a root over a run not closed by ":" before the line ends, a trailing "^" or "r"
  - invalid byte sequences replaced, a line too long and cut
  - a line wider than the display panel at its start-up size (15 full-width columns): one
    drawn smaller says by how much; one too wide even at 60 % says where it is cut (a
    half-width character is half a column, the exponent line's half that)
  - a plain line split onto two lines by its length (at the column where the second starts)
  - an odd "&": a leading "&" that leaves the line's kind and display as they would be
    without it; an "&" after leading blanks or inside a notation line (it marks nothing and
    shows as "＆"); a full-width "＆" at the start of a notation line
  - notation that shows otherwise than it reads: a half-width ":" that closes no root and
    spaces no exponent (not shown), a "^" or "[" inside a fraction (shown as "＾", "［"), a
    fraction part with a root that ends on a character other than ":" (that character is
    lost), a "^" that "+", "-", "*" or "/" leaves with nothing raised, a "^" before a
    fraction (a fraction is never raised), "√", "²", "³", "½", "÷", "×" typed as they are
    shown, and "r[" on an answer line (a small "√" before a fraction with no bar over it)
  - a character the panel's face cannot draw (in the face the line is set in)
note:
  - a plain line split at an ideographic space (taken as the author's own line break)
  - a blank second line of the title pair
  - a summary per file: encoding, lines read, problems, lines of each kind

One --dump line (pair 0 is the title pair, lines 1 and 2; pair n is lines 2n+1 and 2n+2):
  {"file":…,"pair":n,"question":{"line":…,"text":…,"kind":…,"face":…,"slots":[six],
  "rootSign":{"visible":…,"left":…}},"answer":{"line":…,"text":…,"kind":…,"face":…,
  "slots":[six]}}
  "text" is the line as stored in the line table (without a marking "&"), "kind" its line
  kind (0 notation, 1 wide text, 2 marked text), "face" and "slots" the typeface and the six
  slot texts after typesetQuestion and typesetAnswer; "answer" is null for an unpaired line.
  "rootSign"'s "left" gives the large root sign's place in its traditional count (11 + 60 per
  column before it, allowing once each for ":", "[" and "^"); the panel draws the sign in the
  blank column left for it in front of the fraction.

Exit status: 0 no error, 1 any error, 2 bad usage or an output that could not be written
(standard output, an image). Images are written whole before they replace a file of that
name, so a failure never damages an existing image; a file that is not a PNG image (a
problem file, say), a device, a FIFO or a symbolic link is never replaced.
)";

} // namespace

// Gives the bare wording of a message, without the file, line, column and severity that the help
// shows in front of a finding. LineCut in English, for example, comes back as "the line is too
// long and is cut after %1 characters", with %1 still to be filled. Some entries are phrases
// rather than sentences, such as "problem %1's question", and have places of their own to fill
// before they can be put into another message. Even English texts hold full-width characters such
// as "［", so the output encoding has to cover them.
std::u16string_view text(Message message, Language language)
{
    // The table goes in as an argument because textOf is not tied to this set of messages. It is
    // the same table that the static_assert above has checked, so a lookup may count on the key
    // order proved there; a second table passed here would need its own check.
    return textOf(texts, message, language);
}

// Names one of the six lines that a typeset question or answer is made of, for use in a message.
// Slot 3 in English gives "exponent line". Valid slots are 0 to 5. The view points at a string
// literal, so it stays valid for the whole run and the caller need not copy it.
std::u16string_view slotName(int slot, Language language)
{
    // Both arrays have the same type, so the reference binds to the chosen one directly and
    // nothing is copied. Japanese is the fallback: a language added to the enum later would get
    // the Japanese names here until it has a branch of its own.
    const auto &names = language == Language::English ? englishSlots : japaneseSlots;
    // The cast turns a negative slot into a huge index, so the one bounds check in at() covers
    // both ends: -1 and 6 both throw std::out_of_range. With plain indexing, either would read
    // outside the array.
    return names.at(std::size_t(slot));
}

// Gives the complete help in one piece, ending in a newline, with no numbered places to fill. It
// does hold bare percent signs, as in "60 %", so it has to be written out as data and not used as
// a format string.
std::u16string_view helpText(Language language)
{
    // The Japanese text goes first and the English second. Both are arrays of char16_t, so their
    // element type would not reveal a swap; the only sign would be help in the wrong language.
    return inLanguage(language, helpJapanese, helpEnglish);
}

} // namespace kazumiru::check
