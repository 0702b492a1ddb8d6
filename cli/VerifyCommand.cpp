// SPDX-License-Identifier: GPL-3.0-or-later
// `parvane verify`: every piece of a set checked against its checksum file, as `xxhsum -c`
// does, or against its recovery data; and whether a damaged set can be repaired.

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QCoreApplication>

#include "CliText.h"
#include "CommandLine.h"
#include "Commands.h"
#include "FileLayer.h"
#include "FileSplitter.h"
#include "Interrupts.h"
#include "Messages.h"
#include "Operation.h"
#include "Output.h"
#include "PieceNames.h"
#include "PieceSet.h"
#include "ProgressLine.h"
#include "Recovery.h"

namespace fs = parvane::fs;

namespace cli {

namespace {

const char* CheckWord(TPieceCheck Check)
{
    switch (Check) {
    case TPieceCheck::Ok:
        return "OK";
    case TPieceCheck::Failed:
        return "FAILED";
    case TPieceCheck::Missing:
        return "MISSING";
    case TPieceCheck::NotRegular:
        return "FAILED open or read";
    }
    return "?";
}

bool IsRecoveryFileName(const std::string& Path)
{
    const std::string_view Extension = parvane::RecoveryExtension;
    return Path.size() > Extension.size() && Path.ends_with(Extension);
}

// The checksum file that Path names: Path itself, or for a piece or a .par2 file its set's
// checksum file beside it.
std::string ChecksumFileToVerify(const std::string& Path)
{
    if (IsRecoveryFileName(Path)) {
        const std::vector<std::string> Pieces = parvane::RecoveryPieces(Path);
        if (Pieces.empty())
            throw EFileError(parvane::NoRecoveryDataMessage(Path));
        const std::string Found = ChecksumFileForJoin({Pieces.front()});
        return Found.empty() ? std::string() : Found;
    }
    if (IsChecksumFileName(Path) || !IsPieceName(Path))
        return Path;
    std::string Found = ChecksumFileForJoin({Path});
    if (Found.empty())
        throw EFileError(parvane::MissingChecksumFileMessage(
            ChecksumFileFor(fs::ExtractFilePath(Path), DefaultOutputName(Path)), Path));
    return Found;
}

// The set's pieces checked against its recovery data, with the progress line.
parvane::TRecoveryStatus CheckRecoveryData(const std::string& SetFile)
{
    TProgressLine Line(QCoreApplication::translate("Engine", parvane::RepairCountText).toStdString());
    TFileSplitter Splitter;
    parvane::TRecoveryStatus Status;
    Run(Splitter, Line, [&] { Status = Splitter.CheckRecovery(SetFile); });
    return Status;
}

// Message with every plain argument as a line of `xxhsum -c` shows a name: the names a .par2
// file gives are outside input, and one holding a new line must not show as a line of its own.
parvane::TMessage EscapedNames(const parvane::TMessage& Message)
{
    std::vector<parvane::TMessageArg> Args;
    for (const parvane::TMessageArg& Arg : Message.Args())
        Args.push_back(Arg.IsMessage() ? parvane::TMessageArg(EscapedNames(Arg.Message()))
                                       : parvane::TMessageArg(EscapedListName(Arg.Text())));
    return parvane::TMessage(Message.Template(), std::move(Args));
}

// What verify found of a set: by which file, each piece's state, and what its recovery data
// says, when it has some and the set is damaged.
struct TVerdict
{
    std::string Checked; // the checksum file or the .par2 file, as given
    bool ByRecoveryData = false;
    std::vector<TPieceCheckResult> Pieces; // names as the file lists them
    std::string Index;                     // the set's recovery data; empty for none
    std::optional<parvane::TRecoveryStatus> Recovery;

    std::size_t Bad() const
    {
        return static_cast<std::size_t>(
            std::count_if(Pieces.begin(), Pieces.end(),
                          [](const auto& Piece) { return Piece.Result != TPieceCheck::Ok; }));
    }
    // What would make a damaged set whole from elsewhere: not needed where it is whole or can
    // be repaired here.
    bool WantsMore() const { return Bad() > 0 && !(Recovery && Recovery->Repairable()); }
};

void PrintPieceLine(const TPieceCheckResult& Piece)
{
    Print(stdout, EscapedListName(Piece.Name) + ": " + CheckWord(Piece.Result) + "\n");
}

// What verify says after its lines of a damaged set: how many of the pieces that Path lists.
void ReportDamagedSet(std::size_t Bad, std::size_t Total, const std::string& Path)
{
    Report(Tr(PARVANE_TEXT("CommandLine", "%1 of %2 pieces listed in %3 are damaged or missing."),
              {std::to_string(Bad), std::to_string(Total), Quoted(Path)}));
}
// And, for a set with recovery data (Index, its .par2 file), whether it can be repaired.
void ReportRepairable(const parvane::TRecoveryStatus& Status, const std::string& Index)
{
    for (const parvane::TMessage& Note : Status.NotUsed)
        Report(EscapedNames(Note));
    // The hint names the index as it can be typed from here, its folder kept.
    Report(Status.Repairable() ? parvane::RepairableMessage(Index)
           : Status.Refusal
               ? EscapedNames(*Status.Refusal)
               : parvane::NotEnoughRecoveryMessage(Status.MissingSlices, Status.RecoverySlices));
}

std::string NameList(const std::vector<std::string>& Names)
{
    std::string List;
    for (const std::string& Name : Names)
        List += (List.empty() ? "" : ", ") + EscapedListName(fs::ExtractFileName(Name));
    return List;
}

std::vector<std::string> PiecesToSendAgain(const TVerdict& Verdict)
{
    std::vector<std::string> Names;
    for (const TPieceCheckResult& Piece : Verdict.Pieces)
        if (Piece.Result != TPieceCheck::Ok)
            Names.push_back(Piece.Name);
    return Names;
}

// The end of verify's lines for a set that cannot be made whole here: what to ask the sender
// for, in lines that can go into a message as they are.
void PrintSendAgain(const TVerdict& Verdict)
{
    Print(stdout, "\n" +
                      Tr(PARVANE_TEXT("CommandLine", "To make the set whole, please send these pieces "
                                                     "again: %1"),
                         {NameList(PiecesToSendAgain(Verdict))}) +
                      "\n");
    if (!Verdict.Recovery || Verdict.Recovery->VolumesWanted.empty())
        return;
    const parvane::TRecoveryStatus& Status = *Verdict.Recovery;
    const std::string Volumes = NameList(Status.VolumesWanted);
    Print(stdout, (Status.VolumesEnough < Status.VolumesWanted.size()
                       ? Tr(PARVANE_TEXT("CommandLine", "or any %1 of: %2"),
                            {std::to_string(Status.VolumesEnough), Volumes})
                       : Tr(PARVANE_TEXT("CommandLine", "or instead: %1"), {Volumes})) +
                      "\n");
}

// Text as a JSON string. Bytes that are no UTF-8 become U+FFFD; Valid, when given, hears
// whether the text was UTF-8 throughout.
std::string JsonString(std::string_view Text, bool* Valid = nullptr)
{
    std::string Out = "\"";
    bool AllValid = true;
    for (std::size_t I = 0; I < Text.size();) {
        const auto Byte = static_cast<unsigned char>(Text[I]);
        if (Byte < 0x80) {
            switch (Byte) {
            case '"':
                Out += "\\\"";
                break;
            case '\\':
                Out += "\\\\";
                break;
            case '\n':
                Out += "\\n";
                break;
            case '\r':
                Out += "\\r";
                break;
            case '\t':
                Out += "\\t";
                break;
            default:
                if (Byte < 0x20 || Byte == 0x7f) {
                    char Escape[8];
                    std::snprintf(Escape, sizeof Escape, "\\u%04x", Byte);
                    Out += Escape;
                } else {
                    Out += static_cast<char>(Byte);
                }
            }
            ++I;
            continue;
        }
        // A sequence of the shortest form, no surrogate, at most U+10FFFF.
        const std::size_t Length = Byte >= 0xc2 && Byte <= 0xdf   ? 2
                                   : Byte >= 0xe0 && Byte <= 0xef ? 3
                                   : Byte >= 0xf0 && Byte <= 0xf4 ? 4
                                                                  : 0;
        bool Good = Length > 0 && I + Length <= Text.size();
        for (std::size_t K = 1; Good && K < Length; ++K)
            Good = (static_cast<unsigned char>(Text[I + K]) & 0xc0) == 0x80;
        if (Good && Length > 2) {
            const auto Second = static_cast<unsigned char>(Text[I + 1]);
            Good = !(Byte == 0xe0 && Second < 0xa0) && !(Byte == 0xed && Second >= 0xa0) &&
                   !(Byte == 0xf0 && Second < 0x90) && !(Byte == 0xf4 && Second >= 0x90);
        }
        if (Good) {
            Out.append(Text.substr(I, Length));
            I += Length;
        } else {
            Out += "\\ufffd";
            AllValid = false;
            ++I;
        }
    }
    if (Valid)
        *Valid = AllValid;
    return Out + "\"";
}

// "Key": Text as a JSON member; for a text that is no UTF-8, "Key_hex" beside it holds its bytes.
std::string JsonName(std::string_view Key, const std::string& Text)
{
    bool Valid = true;
    std::string Member = JsonString(Key) + ": " + JsonString(Text, &Valid);
    if (!Valid) {
        std::string Hex;
        for (const char C : Text) {
            char Digits[3];
            std::snprintf(Digits, sizeof Digits, "%02x", static_cast<unsigned char>(C));
            Hex += Digits;
        }
        Member += ", " + JsonString(std::string(Key) + "_hex") + ": " + JsonString(Hex);
    }
    return Member;
}

const char* JsonState(TPieceCheck Check)
{
    switch (Check) {
    case TPieceCheck::Ok:
        return "\"ok\"";
    case TPieceCheck::Failed:
        return "\"damaged\"";
    case TPieceCheck::Missing:
        return "\"missing\"";
    case TPieceCheck::NotRegular:
        return "\"not_regular\"";
    }
    return "\"?\"";
}

std::string JsonNames(const std::vector<std::string>& Names, const std::string& Indent)
{
    std::string List = "[";
    for (std::size_t I = 0; I < Names.size(); ++I)
        List += std::string(I == 0 ? "\n" : ",\n") + Indent + "  {" +
                JsonName("name", fs::ExtractFileName(Names[I])) + "}";
    return List + (Names.empty() ? "]" : "\n" + Indent + "]");
}

// The verdict for scripts (described in --help): keys and fixed words in English, texts in
// English whatever the language.
void PrintJson(const TVerdict& Verdict)
{
    std::string Json =
        "{\n  " + JsonName("checked_by", Verdict.ByRecoveryData ? "recovery data" : "checksum file") +
        ",\n  " + JsonName("file", Verdict.Checked) + ",\n  \"pieces\": [";
    for (std::size_t I = 0; I < Verdict.Pieces.size(); ++I)
        Json += std::string(I == 0 ? "\n" : ",\n") + "    {" + JsonName("name", Verdict.Pieces[I].Name) +
                ", \"state\": " + JsonState(Verdict.Pieces[I].Result) + "}";
    Json += std::string(Verdict.Pieces.empty() ? "]" : "\n  ]") +
            ",\n  \"whole\": " + (Verdict.Bad() == 0 ? "true" : "false") + ",\n  \"recovery\": ";
    if (Verdict.Index.empty()) {
        Json += "null";
    } else {
        const parvane::TRecoveryStatus* Status = Verdict.Recovery ? &*Verdict.Recovery : nullptr;
        const char* Word = Verdict.Bad() == 0               ? "not_needed"
                           : Status && Status->Repairable() ? "repairable"
                                                            : "not_repairable";
        Json += "{\n    " + JsonName("index", Verdict.Index) + ",\n    \"verdict\": \"" + Word + "\"";
        if (Status && Verdict.Bad() > 0) {
            Json += ",\n    \"damaged_slices\": " + std::to_string(Status->MissingSlices) +
                    ",\n    \"recovery_slices\": " + std::to_string(Status->RecoverySlices);
            if (Status->Refusal)
                Json += ",\n    \"reason\": " + JsonString(Status->Refusal->English());
            Json += ",\n    \"not_used\": [";
            for (std::size_t I = 0; I < Status->NotUsed.size(); ++I)
                Json += std::string(I == 0 ? "" : ", ") + JsonString(Status->NotUsed[I].English());
            Json += "]";
        }
        Json += "\n  }";
    }
    Json += ",\n  \"send_again\": ";
    if (!Verdict.WantsMore()) {
        Json += "null";
    } else {
        Json += "{\n    \"pieces\": " + JsonNames(PiecesToSendAgain(Verdict), "    ") +
                ",\n    \"or_volumes\": ";
        if (Verdict.Recovery && !Verdict.Recovery->VolumesWanted.empty())
            Json += "{\"any\": " + std::to_string(Verdict.Recovery->VolumesEnough) +
                    ", \"of\": " + JsonNames(Verdict.Recovery->VolumesWanted, "    ") + "}";
        else
            Json += "null";
        Json += "\n  }";
    }
    Print(stdout, Json + "\n}\n");
}

// What verify prints at its end: the JSON, or for a person the summary on standard error and
// what to ask for on standard output.
int Conclude(const TVerdict& Verdict, bool Json)
{
    if (Json) {
        PrintJson(Verdict);
    } else if (Verdict.Bad() > 0) {
        ReportDamagedSet(Verdict.Bad(), Verdict.Pieces.size(), Verdict.Checked);
        if (Verdict.Recovery)
            ReportRepairable(*Verdict.Recovery, Verdict.Index);
        if (Verdict.WantsMore())
            PrintSendAgain(Verdict);
    }
    FlushStandardOutput();
    return Verdict.Bad() == 0 ? ExitSuccess : ExitFailure;
}

// A set with recovery data and no checksum file, checked by the recovery data's own checksums:
// a line per piece as for a checksum file, then whether the set can be repaired.
int VerifyByRecoveryData(const std::string& RecoveryFile, bool Json)
{
    TVerdict Verdict;
    Verdict.Checked = RecoveryFile;
    Verdict.ByRecoveryData = true;
    Verdict.Recovery = CheckRecoveryData(RecoveryFile);
    ThrowIfInterrupted();
    for (const parvane::TRecoveryPiece& Piece : Verdict.Recovery->Pieces) {
        const TPieceCheck Check = Piece.State == parvane::TPieceState::Good      ? TPieceCheck::Ok
                                  : Piece.State == parvane::TPieceState::Missing ? TPieceCheck::Missing
                                                                                 : TPieceCheck::Failed;
        Verdict.Pieces.push_back({fs::ExtractFileName(Piece.Path), Check});
        if (!Json)
            PrintPieceLine(Verdict.Pieces.back());
    }
    FlushStandardOutput();
    const std::vector<std::string> Files = parvane::FindRecoveryFiles(RecoveryFile);
    Verdict.Index = Files.empty() ? RecoveryFile : Files.front();
    return Conclude(Verdict, Json);
}

} // namespace

// Prints a line per listed piece as `xxhsum -c` does.
int VerifyCommand(const TArguments& Arguments)
{
    RequireFileCount(Arguments, 1, 1);
    const bool Json = Arguments.Json;
    const std::string Path = ChecksumFileToVerify(Arguments.Files.front());
    if (Path.empty())
        return VerifyByRecoveryData(Arguments.Files.front(), Json);
    TVerdict Verdict;
    Verdict.Checked = Path;
    Verdict.Pieces = VerifyChecksumFile(
        Path,
        [Json](const TPieceCheckResult& Result) {
            if (!Json) {
                PrintPieceLine(Result);
                FlushStandardOutput();
                if (Result.Result == TPieceCheck::NotRegular)
                    Report(parvane::NotRegularPieceMessage(EscapedListName(Result.Name)));
            }
            ThrowIfInterrupted();
        },
        Interrupted);
    ThrowIfInterrupted();
    const std::vector<std::string> Recovery = parvane::FindRecoveryFiles(Path);
    if (!Recovery.empty()) {
        Verdict.Index = Recovery.front();
        if (Verdict.Bad() > 0) {
            Verdict.Recovery = CheckRecoveryData(Path);
            ThrowIfInterrupted();
        }
    }
    return Conclude(Verdict, Json);
}

} // namespace cli
