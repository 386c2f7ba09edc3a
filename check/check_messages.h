#pragma once

#include "check/message_table.h"

#include <string_view>

namespace kazumiru::check {

using kazumiru::environmentLanguage;
using kazumiru::Language;

enum class Message {
    CannotOpen,
    CannotRead,
    EmptyFile,
    MalformedFraction,
    RootAtEndOfPart,
    UnclosedRoot,
    TrailingCaret,
    TrailingRoot,
    ReplacedSequences, // %1 count, %2 encoding
    LineCut, // %1 characters kept
    UnpairedTitle,
    UnpairedQuestion,
    LinesNotRead, // %1 lines read at most, %2 first line not read
    BytesNotRead, // %1 MiB read at most
    MayBeEucJp,
    BlankLinesShift, // %1 blank lines (odd), %2 what the next line is read as
    BlankLinesInStep, // %1 blank lines (even), %2 what the next line is read as
    BlankSubtitle,
    LineAsQuestion, // %1 problem number
    LineAsAnswer, // %1 problem number
    LineAsSubtitle,
    Shrunk, // %1 columns of the line, %2 columns the panel holds, %3 percent
    TooWide, // %1 columns of the line, %2 percent of the floor, %3 columns shown
    FixedSplit, // %1 characters on the first line
    SpaceSplit,
    AmpersandNoEffect,
    AmpersandAfterSpaces,
    AmpersandInNotation,
    FullWidthAmpersand,
    StrayColon,
    CaretInFraction,
    RootEndsOnLast, // %1 the character lost
    CaretBeforeOperator,
    CaretBeforeFraction,
    BracketInFraction,
    SmallRootBeforeFraction, // %1 the fraction written with a root over each part
    DisplayFormRoot,
    DisplayFormPower, // %1 character, %2 its exponent
    DisplayFormHalf,
    DisplayFormOperator, // %1 character, %2 the notation's operator
    MissingGlyph, // %1 character, %2 face
    MissingGlyphBrush, // %1 character, %2 face; the Mincho face has it
    Summary, // %1 encoding, %2 lines, %3 problems, %4 notation, %5 wide, %6 marked
    QuestionSide,
    AnswerSide,
    UnknownOption, // %1 option
    MissingArgument, // %1 option
    BadLanguage, // %1 value
    NoFiles,
    SameImageFolder, // %1 folder
    SheetOfOneFile,
    BadStyle, // %1 value
    CannotWriteOutput, // %1 the system's reason
    TryHelp,
};

std::u16string_view text(Message message, Language language);
// Names of the six slots of a panel, by index.
std::u16string_view slotName(int slot, Language language);
std::u16string_view helpText(Language language);

} // namespace kazumiru::check
