// The manual optimisation: sheet by sheet, the combination search, the
// candidates, accepting a layout and moving on. No widgets here: the page's
// state lives in ManualPageState, which the main window owns and mirrors
// into its controls after every call (and repaints the preview).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/job.h"
#include "core/manual.h"

// Language texts of the manual page.
constexpr int kMsgNoSheetForParts = 3;
constexpr int kTxtRound = 4;
constexpr int kTxtListed = 5;
constexpr int kTxtStopped = 6;
constexpr int kTxtFinished = 7;
constexpr int kMsgSoundFailed = 8;
constexpr int kTxtOf = 9;
constexpr int kMsgLastSheetDone = 10;
constexpr int kTxtFill = 34;
constexpr int kTxtPieces = 35;

// One entry of the candidate selector.
struct Candidate {
    int32_t index = 0;          // its position in the list
    int32_t block = 0;          // index of the listed block it shows
    int32_t selectedCount = 0;  // piece count it was selected with (0 for candidate 0)
    int32_t pieceCount = 0;     // pieces of its block
};

// The manual page: its members and the state of its controls.
struct ManualPageState {
    log3* Engine = &ManualOptimizer;

    std::vector<Candidate> CandidateList;   // entries 0 .. SelectorMax
    int32_t CurrentSheet = 0;               // sheet number shown in Label37
    int32_t RotatedIdOffset = 0;
    float ManualAlpha = 0;
    int32_t CombinationLimit = 0;
    int32_t TargetFill = 0;
    bool StopRequested = false;
    int32_t NoticeTicks = 0;

    // Control texts (the window writes user edits back before each call).
    std::string SheetNumberText;            // Label37
    std::string SheetLengthText;            // Label38
    std::string SheetWidthText;             // Label4
    std::string AlphaText = "0.001";        // Edit12
    std::string TargetText = "92";          // Edit15
    std::string LimitText = "40000";        // Edit13 (hidden)
    std::string CandidateText;              // Edit14

    // Control states.
    bool StartEnabled = true;               // BitBtn5
    bool AcceptEnabled = false;             // BitBtn7
    bool CancelEnabled = true;              // Prekini
    bool SelectorEnabled = false;           // ScrollBar1
    int32_t SelectorMax = 0;                // ScrollBar1 range 0 .. SelectorMax
    int32_t SelectorPosition = 0;           // ScrollBar1 position
    bool NoticeVisible = false;             // Panel3
    bool TimerEnabled = false;              // Timer1
    bool FocusStart = false;                // move the focus to BitBtn5 (window clears it)
    std::array<std::string, 5> StatusPanels;  // StatusBar1: fill, pieces, listed, time, round

    // The tables as they stood before preparation sorted them: Cancel puts
    // them back, as it leaves no trace of the manual optimisation.
    std::optional<TextGrid> SheetTableBefore, PartTableBefore;
};

// What the window has to do after an operation, beyond mirroring the state.
enum class ManualPages {
    Unchanged,
    OpenManual,   // show pag2, hide pag1 and pag3, activate pag2
    Finished,     // show pag1 and pag3, hide pag2, diagram selector to 0,
                  // ShowOptimizationResult, activate pag1
    Cancelled,    // show pag1, hide pag2 and pag3, activate pag1; disable
                  // Print1/ToolButton8; empty the report and bill texts and
                  // show the job's statistics, emptied
};

struct ManualOutcome {
    int message = 0;              // language text for the plain notice box, shown first; 0 none
    ManualPages pages = ManualPages::Unchanged;
    bool resultComplete = false;  // with Finished: every piece was placed
};

// Button1: prepares the input and opens the page on the first sheet that
// takes an unrotated part. message is the preparation's refusal or 3.
ManualOutcome StartManualOptimisation(Job& job, ManualPageState& page);

// Called after every round, after the status texts are set; the window
// processes its pending events here (Stop sets page.StopRequested).
using ManualRoundCallback = std::function<void(ManualPageState&)>;

// Whether the end-of-search sound plays, and which file.
struct ManualSound {
    bool play = false;
    std::string file;
};

// BitBtn5: the search on the current sheet. Throws ConversionError when
// AlphaText or TargetText is no number (nothing is searched then).
// `fileExists` decides between SoundPath and programDir + "sound.wav".
ManualSound RunManualSearch(const Job& job, ManualPageState& page, const ManualRoundCallback& afterRound,
                            const std::string& programDir = std::string(),
                            const std::function<bool(const std::string&)>& fileExists = {});

// The sound rule alone: Zvuk on, minutes part 0, seconds part above 5.
bool ShouldPlaySound(const Settings& settings, const log3& engine);
// A sound that could not be played: Zvuk goes off; returns text 8 for the box.
int SoundFailed(Job& job);

// BitBtn6.
inline void RequestStop(ManualPageState& page) { page.StopRequested = true; }

// Builds the candidate list from the engine after a search.
void BuildCandidates(ManualPageState& page);

// BitBtn7: writes the shown candidate onto the current sheet, repeats it on
// identical sheets when ManualDuplicate is on and moves to the next sheet or
// finishes.
ManualOutcome AcceptCandidate(Job& job, ManualPageState& page);

// Copies the layout of sheet `sheet` onto the following identical sheets
// while the remaining quantities allow; `sheet` becomes the last one copied.
bool RepeatLayoutOnIdenticalSheets(Job& job, int32_t& sheet);

// Prekini.
ManualOutcome CancelManualOptimisation(Job& job, ManualPageState& page);

// Small handlers.
void SelectCandidate(ManualPageState& page, int32_t position);  // ScrollBar1Change
void AddToAlpha(ManualPageState& page, double step);             // BitBtn12/13/14 (throws ConversionError)
void AlphaTextChanged(ManualPageState& page);                    // Edit12Change (throws ConversionError)
void HideNotice(ManualPageState& page);                          // Panel3Click, Image3MouseMove
void NoticeTimerTick(ManualPageState& page);                     // Timer1Timer

// The preview of the shown candidate in a box of boxWidth x boxHeight pixels.
struct PreviewRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
struct PreviewPiece {
    PreviewRect rect;
    int labelX = 0, labelY = 0;
    std::string label;           // the part row
};
struct CandidatePreview {
    bool drawn = false;          // false: leave the box blank
    PreviewRect sheet;           // white
    std::vector<PreviewPiece> pieces;
    std::string candidateText;   // Edit14
    std::string fillText;        // status panel 0
    std::string piecesText;      // status panel 1
};
// Image3Paint. Also writes Edit14 and status panels 0 and 1 into the page
// when something is drawn.
CandidatePreview DrawCandidate(const Job& job, ManualPageState& page, int boxWidth, int boxHeight);
