/*
 * Runs the manual optimisation one sheet at a time on the job and the page state. Starting saves
 * the two tables, prepares the input and picks a sheet; a search then fills the engine's block
 * list, from which the candidates are built. Accepting turns one listed block into placed parts
 * and offcuts, lowers the remaining quantities and moves on to a later sheet or finishes.
 * Candidates hold only block indexes, so they are valid just as long as the engine keeps the
 * blocks of that search. Cancelling empties the result and puts the saved tables back.
 */
#include "core/manualpage.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/autorun.h"
#include "core/convert.h"
#include "core/prepare.h"
#include "core/units.h"

namespace {

// Changes only what the page shows. Callers set ManualSheetLength and ManualSheetWidth in the job
// themselves, and the search and the preview read those.
void ShowSheet(const Job& job, ManualPageState& page, const SheetInstance& sheet)
{
    page.CurrentSheet = sheet.sheetNumber;
    page.SheetNumberText = IntToStr(sheet.sheetNumber);
    page.SheetLengthText = FormatLength(sheet.length, job.settings.JedMere, 2);
    page.SheetWidthText = FormatLength(sheet.width, job.settings.JedMere, 2);
}

// First sheet instance from index `from` on that takes a part row unrotated.
// Only rows with pieces left and a real size count: the engine offers no
// block for any other row, and a sheet chosen for one could never be
// accepted. -1 when none.
int FindSheet(const Job& job, size_t from)
{
    // `from` counts from 0 while sheet numbers count from 1, so passing the number of a finished
    // sheet starts at the one after it: sheet 3 sits at index 2, and from = 3 looks at sheet 4
    // first.
    for (size_t s = from; s < job.SheetInstances.size(); ++s) {
        const SheetInstance& sheet = job.SheetInstances[s];
        for (const RemainingPart& r : job.RemainingParts) {
            if (r.remaining <= 0 || r.length <= 0 || r.width <= 0)
                continue;
            if (r.length <= sheet.length && r.width <= sheet.width)
                return int(s);
        }
    }
    return -1;
}

// Rows count from 1, so this must hold before RemainingParts[row - 1] is read. A negative row cast
// to unsigned becomes huge and is refused as well.
bool ValidRow(const Job& job, uint32_t row)
{
    return row >= 1 && row <= job.RemainingParts.size();
}

// Dropping the saved tables here means a later cancel has nothing to put back, so the tables stay
// in their prepared order.
ManualOutcome Finish(Job& job, ManualPageState& page, int message)
{
    page.SelectorMax = 0;
    page.SelectorPosition = 0;
    page.AlphaText = "0.001";
    page.SheetTableBefore.reset();
    page.PartTableBefore.reset();
    ManualOutcome out;
    out.message = message;
    out.pages = ManualPages::Finished;
    out.resultComplete = IsResultComplete(job);
    return out;
}

}  // namespace

ManualOutcome StartManualOptimisation(Job& job, ManualPageState& page)
{
    ManualOutcome out;
    // Both copies must be taken before PrepareOptimizerInput, which sorts the tables. Each early
    // return below drops them again.
    page.SheetTableBefore = job.SheetTable;
    page.PartTableBefore = job.PartTable;
    if (int refused = PrepareOptimizerInput(job); refused != 0) {
        page.SheetTableBefore.reset();
        page.PartTableBefore.reset();
        out.message = refused;
        return out;
    }
    const int s = FindSheet(job, 0);
    if (s < 0) {
        // The page does not open: the tables stay sorted, as after a run.
        page.SheetTableBefore.reset();
        page.PartTableBefore.reset();
        out.message = kMsgNoSheetForParts;
        return out;
    }
    const SheetInstance& sheet = job.SheetInstances[size_t(s)];
    job.ManualSheetLength = sheet.length;
    job.ManualSheetWidth = sheet.width;
    // Block ids up to this offset are unrotated part rows, and higher ones are the same rows
    // rotated: with 5 rows, id 2 is row 2 as it stands and id 7 is row 2 rotated. AcceptCandidate
    // and DrawCandidate decode ids with it.
    page.RotatedIdOffset = job.PartRowCount;
    job.OptimizerPartCount = job.PartRowCount;
    ShowSheet(job, page, sheet);

    page.Engine->FreeBlocks();
    page.Engine->allocated = false;
    page.CandidateList.clear();
    out.pages = ManualPages::OpenManual;
    return out;
}

// Looks at the minutes and seconds parts separately: 0:00:05 is silent, 0:00:06 plays, and 0:01:30
// is silent because its minutes part is not 0.
bool ShouldPlaySound(const Settings& settings, const log3& engine)
{
    return settings.Zvuk && engine.minutes == 0 && engine.seconds > 5;
}

int SoundFailed(Job& job)
{
    // With the setting off, ShouldPlaySound refuses from now on, so the message does not come back
    // after every search.
    job.settings.Zvuk = false;
    return kMsgSoundFailed;
}

ManualSound RunManualSearch(const Job& job, ManualPageState& page, const ManualRoundCallback& afterRound,
                            const std::string& programDir,
                            const std::function<bool(const std::string&)>& fileExists)
{
    // Any other manparam keeps the limit already in the page, such as one set by AlphaTextChanged.
    switch (job.settings.manparam) {
    case 0: page.CombinationLimit = 20000; break;
    case 1: page.CombinationLimit = 30000; break;
    case 2: page.CombinationLimit = 40000; break;
    default: break;
    }
    // Both conversions can throw, so they come before the engine is touched and the buttons are
    // disabled; after a throw the old blocks and candidates still stand.
    page.ManualAlpha = float(StrToFloat(page.AlphaText));
    page.TargetFill = StrToInt(page.TargetText);

    page.NoticeVisible = false;
    log3& engine = *page.Engine;
    if (engine.allocated)
        engine.FreeBlocks();

    // A project may carry a part count without the records behind it.
    const uint32_t types =
        uint32_t(std::clamp<int64_t>(job.OptimizerPartCount, 0, int64_t(job.OptimizerParts.size())));
    engine.InitBlocks(job.OptimizerParts.data(), types, uint32_t(page.CombinationLimit),
                      page.ManualAlpha, uint32_t(job.ManualSheetLength),
                      uint32_t(job.ManualSheetWidth), uint32_t(page.TargetFill),
                      uint32_t(page.RotatedIdOffset));

    page.StartEnabled = false;
    page.AcceptEnabled = false;
    page.CancelEnabled = false;
    // newBlocks is cleared before each round and read after it: a round that leaves it false ends
    // the search without EndRound or promotion.
    while (engine.newBlocks) {
        engine.newBlocks = false;
        engine.round += 1;
        // The number after M is the size of the previous round's list while the round runs, and
        // the count of new blocks once it has ended.
        page.StatusPanels[4] = job.Text(kTxtRound) + IntToStr(engine.round) + " M" +
                               IntToStr(engine.PreviousCount());
        engine.RunRoundPairs();
        if (!engine.newBlocks)
            break;
        engine.EndRound();
        page.StatusPanels[4] =
            job.Text(kTxtRound) + IntToStr(engine.round) + " M" + IntToStr(engine.NewCount());
        page.StatusPanels[2] = job.Text(kTxtListed) + IntToStr(engine.ListedCount());
        if (afterRound)
            afterRound(page);
        // A stop takes effect only between rounds, after the callback had its chance to set it;
        // the round under way is completed first.
        if (page.StopRequested || engine.targetReached)
            break;
        engine.PromoteNewBlocks();
    }
    page.StartEnabled = true;
    page.CancelEnabled = true;

    engine.allocated = true;
    // Must come before the candidates are built: it sets `chosen`, which becomes candidate 0, and
    // the scores the preview turns into the fill figure.
    engine.ChooseBlock();

    BuildCandidates(page);
    // Needs the SelectorMax that BuildCandidates has just set. It also hides the notice, so the
    // notice is switched on only further down.
    SelectCandidate(page, 0);

    page.StatusPanels[3] = "T(" + IntToStr(engine.hours) + ":" + IntToStr(engine.minutes) + ":" +
                           IntToStr(engine.seconds) + "-" + IntToStr(engine.milliseconds) + ")";
    page.StatusPanels[4] = job.Text(page.StopRequested ? kTxtStopped : kTxtFinished);
    // Cleared only after the status text has read it; left set, it would end the next search after
    // its first round.
    page.StopRequested = false;

    page.AcceptEnabled = !page.CandidateList.empty();
    page.SelectorEnabled = true;
    page.NoticeVisible = true;
    page.TimerEnabled = true;

    ManualSound sound;
    if (ShouldPlaySound(job.settings, engine)) {
        auto exists = [&](const std::string& path) {
            if (fileExists)
                return fileExists(path);
            // The error_code overload reports an unreadable path as "no file" instead of throwing.
            std::error_code ec;
            return std::filesystem::is_regular_file(std::filesystem::u8path(path), ec);
        };
        sound.play = true;
        if (!job.settings.SoundPath.empty() && exists(job.settings.SoundPath)) {
            sound.file = job.settings.SoundPath;
        } else {
            // The fallback is returned without a check that it exists. An empty programDir gives
            // the relative name "sound.wav".
            sound.file = programDir;
            if (!sound.file.empty() && sound.file.back() != '/')
                sound.file += '/';
            sound.file += "sound.wav";
        }
    }
    return sound;
}

// Candidate 0 is the engine's own choice; the others are the listed blocks with the most pieces,
// in falling order. The choice is not taken out of that ranking, so the same block can appear
// twice.
void BuildCandidates(ManualPageState& page)
{
    const log3& engine = *page.Engine;
    page.CandidateList.clear();
    page.SelectorMax = 0;
    page.SelectorPosition = 0;
    const uint32_t listed = engine.ListedCount();
    if (listed == 0)
        return;
    // The empty list has returned above, so listed - 1 cannot wrap. 5 listed blocks give positions
    // 0 to 4, and 50 give 0 to 20.
    const uint32_t m = std::min<uint32_t>(listed - 1, 20);
    page.SelectorMax = int32_t(m);

    std::vector<uint32_t> pieces(listed);
    for (uint32_t k = 0; k < listed; ++k)
        pieces[k] = engine.PieceCount(k);

    page.CandidateList.push_back(
        Candidate{0, int32_t(engine.chosen), 0, int32_t(pieces[engine.chosen])});

    std::vector<uint32_t> order(listed);
    for (uint32_t k = 0; k < listed; ++k)
        order[k] = k;
    // Only the first m places need sorting. Equal piece counts fall back to the lower index, which
    // keeps the order repeatable: counts 3, 5, 5 with m = 2 give blocks 1, 2.
    std::partial_sort(order.begin(), order.begin() + m, order.end(), [&](uint32_t a, uint32_t b) {
        return pieces[a] != pieces[b] ? pieces[a] > pieces[b] : a < b;
    });
    for (uint32_t c = 1; c <= m; ++c) {
        const uint32_t k = order[c - 1];
        page.CandidateList.push_back(
            Candidate{int32_t(c), int32_t(k), int32_t(pieces[k]), int32_t(pieces[k])});
    }
}

void SelectCandidate(ManualPageState& page, int32_t position)
{
    // With no candidates SelectorMax is 0 and the position becomes 0, so users of the position
    // must still check it against the size of CandidateList.
    page.SelectorPosition = std::clamp(position, 0, page.SelectorMax);
    page.NoticeVisible = false;
}

ManualOutcome AcceptCandidate(Job& job, ManualPageState& page)
{
    ManualOutcome out;
    log3& engine = *page.Engine;
    page.NoticeVisible = false;
    // Nothing to accept without a search on this sheet.
    if (!engine.allocated || page.SelectorPosition < 0 ||
        size_t(page.SelectorPosition) >= page.CandidateList.size())
        return out;
    const uint32_t blockIndex = uint32_t(page.CandidateList[size_t(page.SelectorPosition)].block);
    if (blockIndex >= engine.ListedCount())
        return out;

    const uint32_t* block = engine.Listed().Block(blockIndex);
    // Skips the three header words and one count per part type: with 2 types the triples start at
    // word 5.
    const uint32_t* triples = block + 3 + engine.types;
    int32_t n = page.CurrentSheet;
    const uint32_t offset = uint32_t(page.RotatedIdOffset);
    // The first triple with id 0 opens a gap and the next one closes it, even when pieces lie
    // between them.
    bool gapOpen = false;
    OffcutRect gap;
    for (uint32_t q = 0; q < block[0]; ++q) {
        const uint32_t id = triples[3 * q];
        const int32_t x = int32_t(triples[3 * q + 1]);
        const int32_t y = int32_t(triples[3 * q + 2]);
        if (id > 0) {
            const bool rotated = id > offset;
            const uint32_t row = rotated ? id - offset : id;
            if (!ValidRow(job, row))
                continue;
            RemainingPart& rp = job.RemainingParts[row - 1];
            // Rotation swaps the sides: a part of 800 x 300 placed rotated at (100, 0) covers
            // (100, 0) to (400, 800).
            const int32_t a = rotated ? rp.width : rp.length;
            const int32_t b = rotated ? rp.length : rp.width;
            job.PlacedParts.push_back(
                PlacedPart{n, x, y, x + a, y + b, rotated ? 1 : 0, int32_t(row)});
            rp.remaining -= 1;
        } else if (!gapOpen) {
            gap = OffcutRect{n, x, y, 0, 0};
            gapOpen = true;
        } else {
            gap.x1 = x;
            gap.y1 = y;
            job.Offcuts.push_back(gap);
            gapOpen = false;
        }
    }
    const int32_t bw = int32_t(block[1]);
    const int32_t bh = int32_t(block[2]);
    const int32_t L = job.ManualSheetLength;
    const int32_t W = job.ManualSheetWidth;
    // What the block leaves free becomes two strips that do not overlap. On a 1000 x 600 sheet a
    // block of 700 x 400 gives (700, 0) to (1000, 400) beside it and (0, 400) to (1000, 600)
    // across the full length.
    if (bw < L)
        job.Offcuts.push_back(OffcutRect{n, bw, 0, L, bh});
    if (bh < W)
        job.Offcuts.push_back(OffcutRect{n, 0, bh, L, W});

    const int32_t last = job.SheetInstanceCount();
    if (n == last)
        return Finish(job, page, kMsgLastSheetDone);
    if (job.settings.ManualDuplicate) {
        // Moves n on to the last sheet copied, so the check for the final sheet has to be made
        // again.
        if (RepeatLayoutOnIdenticalSheets(job, n)) {
            page.CurrentSheet = n;
            if (n == last)
                return Finish(job, page, kMsgLastSheetDone);
        }
    }

    const int s = n >= 0 ? FindSheet(job, size_t(n)) : -1;
    if (s < 0)
        return Finish(job, page, 0);

    const SheetInstance& sheet = job.SheetInstances[size_t(s)];
    job.ManualSheetLength = sheet.length;
    job.ManualSheetWidth = sheet.width;
    ShowSheet(job, page, sheet);

    // The next search gets only rows with pieces left. Positions in this shorter list no longer
    // match the table, so gridRow carries the row along. RotatedIdOffset stays as it was.
    job.OptimizerParts.clear();
    job.OptimizerPartQtySum = 0;
    for (const RemainingPart& rp : job.RemainingParts) {
        if (rp.remaining <= 0)
            continue;
        OptimizerPart p;
        p.length = rp.length;
        p.width = rp.width;
        p.quantity = rp.remaining;
        p.gridRow = rp.gridRow;
        p.rotationLock = rp.rotationLock;
        job.OptimizerParts.push_back(p);
        job.OptimizerPartQtySum += rp.remaining;
    }
    job.OptimizerPartCount = int(job.OptimizerParts.size());

    // The old candidates belong to the sheet just done: drop them so the
    // preview of the new sheet stays blank until its own search.
    page.CandidateList.clear();
    // The status bar described the search of the sheet just done.
    page.StatusPanels = {};
    page.FocusStart = true;
    page.AcceptEnabled = false;
    page.SelectorMax = 0;
    page.SelectorPosition = 0;
    engine.allocated = true;
    return out;
}

bool RepeatLayoutOnIdenticalSheets(Job& job, int32_t& sheet)
{
    const int32_t count = job.SheetInstanceCount();
    if (sheet < 1 || sheet > count)
        return false;
    // Pieces of the layout per part row, indexed from 1 like the rows; slot 0 stays unused.
    std::vector<int64_t> perRow(job.RemainingParts.size() + 1, 0);
    // Indexes rather than pointers, because the copies below are appended to the same vectors and
    // may move their storage. Appending leaves the old indexes valid.
    std::vector<size_t> parts, offcuts;
    for (size_t p = 0; p < job.PlacedParts.size(); ++p) {
        const PlacedPart& pp = job.PlacedParts[p];
        if (pp.sheet != sheet)
            continue;
        parts.push_back(p);
        if (ValidRow(job, uint32_t(pp.gridRow)))
            perRow[size_t(pp.gridRow)] += 1;
    }
    if (parts.empty())
        return false;
    for (size_t o = 0; o < job.Offcuts.size(); ++o)
        if (job.Offcuts[o].sheet == sheet)
            offcuts.push_back(o);

    const SheetInstance base = job.SheetInstances[size_t(sheet - 1)];
    bool copied = false;
    for (int32_t k = sheet + 1; k <= count; ++k) {
        const SheetInstance& s = job.SheetInstances[size_t(k - 1)];
        // Only an unbroken run of equal sheets is filled; the first one of another size ends the
        // copying.
        if (s.length != base.length || s.width != base.width)
            break;
        // All rows are checked before anything is copied, so a sheet gets the whole layout or
        // nothing. With 3 pieces of a row per layout and 7 remaining, two copies fit (7, 4, 1) and
        // the third is refused.
        bool enough = true;
        for (size_t r = 1; r < perRow.size(); ++r)
            if (job.RemainingParts[r - 1].remaining < perRow[r])
                enough = false;
        if (!enough)
            break;
        for (size_t p : parts) {
            PlacedPart copy = job.PlacedParts[p];
            copy.sheet = k;
            job.PlacedParts.push_back(copy);
            if (ValidRow(job, uint32_t(copy.gridRow)))
                job.RemainingParts[size_t(copy.gridRow) - 1].remaining -= 1;
        }
        for (size_t o : offcuts) {
            OffcutRect copy = job.Offcuts[o];
            copy.sheet = k;
            job.Offcuts.push_back(copy);
        }
        sheet = k;
        copied = true;
    }
    return copied;
}

ManualOutcome CancelManualOptimisation(Job& job, ManualPageState& page)
{
    page.AlphaText = "0.001";
    // Everything goes: the sheets accepted so far are no result to show,
    // save or book.
    job.PlacedParts.clear();
    job.Offcuts.clear();
    job.LayoutTable.clear();
    // The statistics go with the result they described.
    job.ClearStatistics();
    log3& engine = *page.Engine;
    if (engine.allocated) {
        engine.FreeBlocks();
        engine.allocated = false;
    }
    page.CandidateList.clear();
    // Empty after a finished run or a refused start; the tables are then left as they are.
    if (page.SheetTableBefore && page.PartTableBefore) {
        job.SheetTable = std::move(*page.SheetTableBefore);
        job.PartTable = std::move(*page.PartTableBefore);
    }
    page.SheetTableBefore.reset();
    page.PartTableBefore.reset();
    ManualOutcome out;
    out.pages = ManualPages::Cancelled;
    return out;
}

void AddToAlpha(ManualPageState& page, double step)
{
    page.AlphaText = FloatToStr(StrToFloat(page.AlphaText) + step);
}

void AlphaTextChanged(ManualPageState& page)
{
    // Reads the limit text, not the alpha text. RunManualSearch replaces the value when manparam
    // is 0, 1 or 2.
    page.CombinationLimit = StrToInt(page.LimitText);
}

void HideNotice(ManualPageState& page) { page.NoticeVisible = false; }

// The first tick only counts and the second hides the notice and stops the timer, so the notice
// stays up into a second interval.
void NoticeTimerTick(ManualPageState& page)
{
    if (page.NoticeTicks == 1) {
        page.NoticeVisible = false;
        page.NoticeTicks = 0;
        page.TimerEnabled = false;
    } else {
        page.NoticeTicks += 1;
    }
}

CandidatePreview DrawCandidate(const Job& job, ManualPageState& page, int boxWidth, int boxHeight)
{
    CandidatePreview out;
    const log3& engine = *page.Engine;
    if (job.SheetRowCount <= 0 || !engine.allocated)
        return out;
    if (page.SelectorPosition < 0 || size_t(page.SelectorPosition) >= page.CandidateList.size())
        return out;
    const Candidate& cand = page.CandidateList[size_t(page.SelectorPosition)];
    if (cand.block < 0 || uint32_t(cand.block) >= engine.ListedCount())
        return out;

    const double sheetL = job.ManualSheetLength;
    const double sheetW = job.ManualSheetWidth;
    // Sheet units per pixel, taking the larger ratio so that both sides fit: 2000 x 1000 in a 400
    // x 400 box gives max(5, 2.5) = 5 and a drawing of 400 x 200.
    const float s = float(std::max(sheetL / double(boxWidth), sheetW / double(boxHeight)));
    // A box side of 0 makes the scale infinite or not a number, and an empty sheet makes it 0;
    // none of these can be divided by.
    if (!(s > 0) || !std::isfinite(s))
        return out;
    auto px = [s](double v) { return int(std::trunc(v / double(s))); };

    out.drawn = true;
    out.sheet = PreviewRect{0, 0, px(sheetL), px(sheetW)};
    const uint32_t* block = engine.Listed().Block(uint32_t(cand.block));
    const uint32_t* triples = block + 3 + engine.types;
    const uint32_t offset = uint32_t(page.RotatedIdOffset);
    for (uint32_t q = 0; q < block[0]; ++q) {
        const uint32_t id = triples[3 * q];
        if (id == 0)
            continue;
        const bool rotated = id > offset;
        const uint32_t row = rotated ? id - offset : id;
        if (!ValidRow(job, row))
            return out;   // drawing stops here, as a failed paint would
        const RemainingPart& rp = job.RemainingParts[row - 1];
        const double x = triples[3 * q + 1];
        const double y = triples[3 * q + 2];
        const double sx = rotated ? rp.width : rp.length;
        const double sy = rotated ? rp.length : rp.width;
        PreviewPiece piece;
        // Both corners are scaled from sheet coordinates, not corner plus scaled size, so
        // neighbours that touch on the sheet share the same pixel edge.
        piece.rect = PreviewRect{px(x), px(y), px(x + sx), px(y + sy)};
        piece.labelX = int(std::trunc(x / double(s) + 5));
        piece.labelY = int(std::trunc(y / double(s) + 5));
        piece.label = IntToStr(row);
        out.pieces.push_back(piece);
    }

    out.candidateText = IntToStr(page.SelectorPosition);
    // The score is taken as lost area in whole hundredths of the sheet: area 2000000 gives 20000,
    // a score of 150000 gives 7, and the fill shows 93. Areas below 100 would divide by zero and
    // show 0 instead.
    const uint32_t hundredth = engine.sheetArea / 100;
    const int64_t fill =
        hundredth == 0 ? 0 : 100 - int64_t(engine.Score(uint32_t(cand.block)) / hundredth);
    out.fillText = job.Text(kTxtFill) + IntToStr(fill) + " %";
    out.piecesText = job.Text(kTxtPieces) + IntToStr(cand.pieceCount) + job.Text(kTxtOf) +
                     IntToStr(job.OptimizerPartQtySum);
    page.CandidateText = out.candidateText;
    page.StatusPanels[0] = out.fillText;
    page.StatusPanels[1] = out.piecesText;
    return out;
}
