// The manual optimisation's logic: start, search, candidates, accept, repeat,
// finish, cancel, sound and preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/convert.h"
#include "core/manualpage.h"

namespace {

// Tables in millimetres without kerf: a size of N mm is N * 10 inside.
class ManualPage : public ::testing::Test {
protected:
    // Several tests call this again after assigning a fresh Job, because that wipes the settings
    // and texts made here. The page and the engine keep their state unless the test resets them
    // itself.
    void SetUp() override
    {
        job.settings.JedMere = 0;
        job.settings.Testera = 0;
        job.settings.Zvuk = false;
        job.settings.manparam = 2;
        // Each text carries its own index, so an expected string such as "T7:" shows which entry
        // of the table was used.
        for (int k = 0; k < kLanguageTexts; ++k)
            job.LanguageTable[size_t(k)] = "T" + IntToStr(k) + ":";
        // Reads the member at every call, so a test moves time by changing now; left alone, a
        // search takes no time.
        engine.Clock = [this] { return now; };
        page.Engine = &engine;
    }

    void AddSheet(int length, int width, int qty)
    {
        // Table rows count from 1, so the count after the increment is also the new row's index.
        const int r = ++job.SheetRowCount;
        job.SheetTable.cell(scLength, r) = IntToStr(length);
        job.SheetTable.cell(scWidth, r) = IntToStr(width);
        job.SheetTable.cell(scQuantity, r) = IntToStr(qty);
    }

    void AddPart(int length, int width, int qty, bool locked)
    {
        const int r = ++job.PartRowCount;
        job.PartTable.cell(pcLength, r) = IntToStr(length);
        job.PartTable.cell(pcWidth, r) = IntToStr(width);
        job.PartTable.cell(pcQuantity, r) = IntToStr(qty);
        job.PartTable.cell(pcRotationLock, r) = locked ? "1" : "0";
        // All four band cells must hold a number. Zero thickness keeps the part at its full size.
        for (int c = pcBandThick1; c < pcBandThick1 + 4; ++c)
            job.PartTable.cell(c, r) = "0";
    }

    ManualSound Search(const ManualRoundCallback& cb = {})
    {
        // The file check answers no to every path, so a sound chosen in the settings is never
        // found and the one beside the program is used.
        return RunManualSearch(job, page, cb, "/prog", [](const std::string&) { return false; });
    }

    Job job;
    log3 engine;
    double now = 0.5;
    ManualPageState page;
};

std::vector<OffcutRect> OffcutsOn(const Job& job, int sheet)
{
    std::vector<OffcutRect> out;
    for (const OffcutRect& o : job.Offcuts)
        if (o.sheet == sheet)
            out.push_back(o);
    return out;
}

// Compares the corners only; the sheet has to be checked by the caller, for instance through
// OffcutsOn.
bool SameRect(const OffcutRect& a, int x0, int y0, int x1, int y1)
{
    return a.x0 == x0 && a.y0 == y0 && a.x1 == x1 && a.y1 == y1;
}

}  // namespace

TEST_F(ManualPage, StartChoosesTheFirstSheetThatTakesAnUnrotatedPart)
{
    AddSheet(1000, 500, 2);
    AddSheet(200, 200, 1);   // sorted first, too small
    AddPart(400, 300, 1, false);
    AddPart(100, 900, 1, false);   // fits only turned
    const ManualOutcome out = StartManualOptimisation(job, page);
    EXPECT_EQ(out.message, 0);
    EXPECT_EQ(out.pages, ManualPages::OpenManual);
    // This is the sheet's number after sorting: the 200 x 200 sheet takes number 1, the two 1000 x
    // 500 sheets take 2 and 3.
    EXPECT_EQ(page.CurrentSheet, 2);
    EXPECT_EQ(page.SheetNumberText, "2");
    EXPECT_EQ(page.SheetLengthText, "1000");
    EXPECT_EQ(page.SheetWidthText, "500");
    // The page shows the size as typed, while the job keeps it in tenths: 1000 becomes 10000.
    EXPECT_EQ(job.ManualSheetLength, 10000);
    EXPECT_EQ(job.ManualSheetWidth, 5000);
    // Equals the number of part rows, so the ids of turned pieces start just above those of
    // unturned ones.
    EXPECT_EQ(page.RotatedIdOffset, 2);
    EXPECT_EQ(job.OptimizerPartCount, 2);
    EXPECT_FALSE(engine.allocated);
}

TEST_F(ManualPage, StartRefusals)
{
    struct Case {
        const char* name;
        bool sheets;
        int message;
    };
    for (const Case c : {Case{"empty sheet table", false, 19},
                         Case{"part fits only turned", true, kMsgNoSheetForParts}}) {
        SCOPED_TRACE(c.name);
        job = Job();
        SetUp();
        if (c.sheets)
            AddSheet(1000, 500, 1);
        // Unlocked, but 900 is more than the sheet width of 500. The start looks at the unturned
        // position alone and so refuses it.
        AddPart(400, 900, 1, false);
        const ManualOutcome out = StartManualOptimisation(job, page);
        EXPECT_EQ(out.message, c.message);
        EXPECT_EQ(out.pages, ManualPages::Unchanged);
        // A refused start must leave the manual sheet size unset.
        EXPECT_EQ(job.ManualSheetLength, 0);
    }
}

// A row the engine never offers (nothing wanted, or no size left after the
// bands) must not pick the sheet: no candidate could ever be accepted there.
TEST_F(ManualPage, StartSkipsRowsThatCannotBePlaced)
{
    struct Case {
        const char* name;
        int smallLength, smallQty, smallBand;   // part that fits the small sheet only
        int bigQty;                             // 800 x 800 part, big sheet only
        int message;
        int sheet;
    };
    // The small sheet sorts first as sheet 1, so sheet 2 is expected whenever the small part can't
    // be placed. Two bands of 50 on a length of 100 leave 100 - 50 - 50 = 0.
    const Case cases[] = {
        {"quantity edited to 0", 100, 0, 0, 1, 0, 2},
        {"negative quantity", 100, -2, 0, 1, 0, 2},
        {"bands leave no length", 100, 1, 50, 1, 0, 2},
        {"a real small part", 100, 1, 0, 1, 0, 1},
        {"nothing wanted at all", 100, 0, 0, 0, kMsgNoSheetForParts, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        job = Job();
        SetUp();
        // The page outlives the loop step, so the sheet and candidates of the case before have to
        // be dropped as well.
        page = ManualPageState();
        page.Engine = &engine;
        AddSheet(200, 200, 1);
        AddSheet(1000, 1000, 1);
        // Added first so that the small part is row 2, the row whose band cells are changed below.
        AddPart(800, 800, c.bigQty, true);
        AddPart(c.smallLength, 100, c.smallQty, true);
        job.PartTable.cell(pcBandThick1 + 2, 2) = IntToStr(c.smallBand);
        job.PartTable.cell(pcBandThick1 + 3, 2) = IntToStr(c.smallBand);
        const ManualOutcome out = StartManualOptimisation(job, page);
        EXPECT_EQ(out.message, c.message);
        if (c.message != 0)
            continue;
        EXPECT_EQ(page.CurrentSheet, c.sheet);
        // Searching proves that the chosen sheet is usable: at least one candidate must come out
        // of it.
        Search();
        EXPECT_TRUE(page.AcceptEnabled);
        EXPECT_FALSE(page.CandidateList.empty());
    }
}

// Sheet 1000 x 500 with two locked 400 x 500 pieces, through the page.
TEST_F(ManualPage, SearchReportsEachRoundAndOffersThePair)
{
    AddSheet(1000, 500, 1);
    AddPart(400, 500, 2, true);
    ASSERT_EQ(StartManualOptimisation(job, page).pages, ManualPages::OpenManual);

    std::vector<std::string> round4, round2;
    std::vector<bool> buttonsDuringRound;
    // The callback copies the panels while the search is still running, since their texts are
    // replaced when it ends.
    const ManualSound sound = Search([&](ManualPageState& p) {
        round4.push_back(p.StatusPanels[4]);
        round2.push_back(p.StatusPanels[2]);
        buttonsDuringRound.push_back(p.StartEnabled || p.AcceptEnabled || p.CancelEnabled);
        // Moving the clock inside the callback puts 45 seconds between the engine's two readings.
        now += 45.0 / 86400;
    });
    // One entry only: round 2 finds nothing and ends without a callback, although the engine
    // counts it.
    EXPECT_EQ(round4, (std::vector<std::string>{"T4:1 M1"}));
    EXPECT_EQ(round2, (std::vector<std::string>{"T5:2"}));
    EXPECT_EQ(buttonsDuringRound, (std::vector<bool>{false}));
    EXPECT_EQ(engine.round, 2u);
    EXPECT_EQ(page.CombinationLimit, 40000);
    EXPECT_FLOAT_EQ(page.ManualAlpha, 0.001f);
    EXPECT_EQ(page.TargetFill, 92);

    // Entry 0 is the block chosen by score and the entries after it are ranked by piece count, so
    // the pair shows up twice.
    ASSERT_EQ(page.CandidateList.size(), 2u);
    EXPECT_EQ(page.SelectorMax, 1);
    EXPECT_EQ(page.SelectorPosition, 0);
    EXPECT_EQ(page.CandidateList[0].block, 1);   // the pair, by score
    // Zero sets the entry chosen by score apart; the ranked entries carry their piece count here.
    EXPECT_EQ(page.CandidateList[0].selectedCount, 0);
    EXPECT_EQ(page.CandidateList[0].pieceCount, 2);
    EXPECT_EQ(page.CandidateList[1].block, 1);   // most pieces
    EXPECT_EQ(page.CandidateList[1].pieceCount, 2);

    EXPECT_EQ(page.StatusPanels[3], "T(0:0:45-0)");
    EXPECT_EQ(page.StatusPanels[4], "T7:");
    EXPECT_TRUE(page.StartEnabled && page.CancelEnabled && page.AcceptEnabled);
    EXPECT_TRUE(page.SelectorEnabled && page.NoticeVisible && page.TimerEnabled);
    EXPECT_TRUE(engine.allocated);
    EXPECT_FALSE(sound.play);   // Zvuk off
}

TEST_F(ManualPage, StopEndsTheSearchAfterTheRoundItCameIn)
{
    AddSheet(2000, 2000, 1);
    AddPart(100, 100, 8, true);
    ASSERT_EQ(StartManualOptimisation(job, page).pages, ManualPages::OpenManual);

    // Eight pieces on a large sheet would need more rounds, so ending at round 1 is the work of
    // the stop request.
    Search([](ManualPageState& p) { RequestStop(p); });
    EXPECT_EQ(engine.round, 1u);
    EXPECT_EQ(page.StatusPanels[4], "T6:");
    // The request is used up by the search it ended, otherwise the next search would stop too.
    EXPECT_FALSE(page.StopRequested);

    // A Stop pressed between searches ends the next one after its first round.
    RequestStop(page);
    Search();
    EXPECT_EQ(engine.round, 1u);
    EXPECT_EQ(page.StatusPanels[4], "T6:");

    // No request is pending any more, so this search runs until a round finds nothing and shows
    // the other closing text.
    Search();
    EXPECT_GT(engine.round, 1u);
    EXPECT_EQ(page.StatusPanels[4], "T7:");
}

TEST_F(ManualPage, SearchSettingsAndTheirErrors)
{
    AddSheet(1000, 500, 1);
    AddPart(400, 500, 2, true);
    StartManualOptimisation(job, page);

    struct Case {
        int manparam;
        int32_t before;
        int32_t limit;
    };
    // Values 0 and 1 select a limit. Values such as 7 and -1 leave the limit that was there
    // before, even when that is 0.
    for (const Case c : {Case{0, 5, 20000}, Case{1, 5, 30000}, Case{7, 5, 5}, Case{-1, 0, 0}}) {
        job.settings.manparam = c.manparam;
        page.CombinationLimit = c.before;
        Search();
        EXPECT_EQ(page.CombinationLimit, c.limit);
        EXPECT_GE(page.CandidateList.size(), 1u);   // a limit of 0 still ends with the base block
    }

    job.settings.manparam = 2;
    page.AlphaText = "abc";
    // The searches above left the flag set. Clearing it lets the check below show that a failed
    // conversion happens before the engine is marked as ready.
    engine.allocated = false;
    EXPECT_THROW(Search(), ConversionError);
    EXPECT_FALSE(engine.allocated);
    // The first field has to be valid again so that the second error comes from the target text
    // alone.
    page.AlphaText = "0.001";
    page.TargetText = "9x";
    EXPECT_THROW(Search(), ConversionError);
}

TEST_F(ManualPage, SoundRule)
{
    AddSheet(1000, 500, 1);
    AddPart(400, 500, 2, true);
    StartManualOptimisation(job, page);
    struct Case {
        const char* name;
        double seconds;
        bool zvuk;
        bool play;
    };
    // The sound needs the setting, more than 5 seconds and less than a minute. At 70 seconds the
    // seconds part is 10, yet the minute keeps it silent.
    const Case cases[] = {
        {"45 s", 45, true, true},
        {"1 min 10 s", 70, true, false},
        {"4 s", 4, true, false},
        {"6 s", 6, true, true},
        {"exactly 5 s", 5, true, false},
        {"45 s without sound", 45, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        job.settings.Zvuk = c.zvuk;
        // Copied into the clock below, so that the start stays fixed for this case.
        const double t0 = now;
        // The clock moves while the search runs (read at its start and end).
        engine.Clock = [&, t0, calls = 0]() mutable { return calls++ == 0 ? t0 : t0 + c.seconds / 86400; };
        const ManualSound s = Search();
        EXPECT_EQ(s.play, c.play);
        // The same answer must come from the engine's stored time parts after the search is over.
        EXPECT_EQ(ShouldPlaySound(job.settings, engine), c.play);
        if (c.play) {
            EXPECT_EQ(s.file, "/prog/sound.wav");
        }
    }

    job.settings.Zvuk = true;
    job.settings.SoundPath = "/snd/mine.wav";
    // The clock above refers to the loop's case and can't be used after the loop, so it is
    // replaced before the next search.
    engine.Clock = [calls = 0]() mutable { return calls++ == 0 ? 0.0 : 45.0 / 86400; };
    // This file check accepts just the chosen path, so the setting wins over the default sound.
    const ManualSound chosen =
        RunManualSearch(job, page, {}, "/prog", [](const std::string& f) { return f == "/snd/mine.wav"; });
    EXPECT_EQ(chosen.file, "/snd/mine.wav");

    EXPECT_EQ(SoundFailed(job), kMsgSoundFailed);
    // A failed playback switches the sound off, so later searches stay silent.
    EXPECT_FALSE(job.settings.Zvuk);
}

// Five identical sheets, one part row: three pieces per sheet.
TEST_F(ManualPage, AcceptedLayoutIsRepeatedOnIdenticalSheets)
{
    for (const bool duplicate : {true, false}) {
        SCOPED_TRACE(duplicate);
        // The second pass must not see pieces placed by the first, so the job is built anew.
        job = Job();
        SetUp();
        job.settings.ManualDuplicate = duplicate;
        AddSheet(1000, 500, 5);
        AddPart(300, 500, 12, true);
        StartManualOptimisation(job, page);
        Search();
        // Three pieces of 300 take 900 of the 1000 length. Twelve pieces therefore fill four of
        // the five sheets when the layout is repeated.
        ASSERT_EQ(page.CandidateList[0].pieceCount, 3);
        ASSERT_FALSE(page.StatusPanels[4].empty());
        const ManualOutcome out = AcceptCandidate(job, page);

        if (duplicate) {
            EXPECT_EQ(out.message, 0);
            EXPECT_EQ(out.pages, ManualPages::Finished);
            EXPECT_TRUE(out.resultComplete);
            EXPECT_EQ(job.PlacedCount(), 12);
            EXPECT_EQ(job.RemainingParts[0].remaining, 0);
            for (int s = 1; s <= 4; ++s) {
                const auto offcuts = OffcutsOn(job, s);
                ASSERT_EQ(offcuts.size(), 1u);
                // The strip left beside the three pieces, from 9000 to 10000 in tenths, has to
                // appear on each repeated sheet.
                EXPECT_TRUE(SameRect(offcuts[0], 9000, 0, 10000, 5000));
                EXPECT_EQ(std::count_if(job.PlacedParts.begin(), job.PlacedParts.end(),
                                        [s](const PlacedPart& p) { return p.sheet == s; }),
                          3);
            }
            // The fifth sheet isn't needed, and an unused sheet gets no offcuts.
            EXPECT_TRUE(OffcutsOn(job, 5).empty());
            EXPECT_EQ(page.AlphaText, "0.001");
        } else {
            EXPECT_EQ(out.pages, ManualPages::Unchanged);
            // Without repetition the page moves on to the next sheet and waits for a new search.
            EXPECT_EQ(page.CurrentSheet, 2);
            EXPECT_EQ(job.PlacedCount(), 3);
            ASSERT_EQ(job.OptimizerParts.size(), 1u);
            // The engine's input is rebuilt from what remains: 12 - 3 = 9 pieces for the next
            // sheet.
            EXPECT_EQ(job.OptimizerParts[0].quantity, 9);
            EXPECT_EQ(job.OptimizerPartQtySum, 9);
            EXPECT_EQ(job.OptimizerPartCount, 1);
            EXPECT_TRUE(page.FocusStart);
            EXPECT_FALSE(page.AcceptEnabled);
            EXPECT_EQ(page.SelectorMax, 0);
            // Nothing of the sheet just done stays in the status bar ("Search finished").
            for (const std::string& panel : page.StatusPanels)
                EXPECT_EQ(panel, "");
            // The old sheet's candidates are not drawn on the new sheet.
            EXPECT_FALSE(DrawCandidate(job, page, 100, 100).drawn);
            // Accepting twice without a new search adds nothing.
            EXPECT_EQ(AcceptCandidate(job, page).pages, ManualPages::Unchanged);
            // Still three after the second accept, because the candidates went with the finished
            // sheet.
            EXPECT_EQ(job.PlacedCount(), 3);
        }
    }
}

TEST_F(ManualPage, RepeatStopsWhenTooFewPiecesRemainOrSheetsDiffer)
{
    // The job is filled by hand so that the repeat step can be tested without a search. The layout
    // on sheet 1 uses row 1 once and row 2 twice.
    job.SheetInstances = {{1000, 500, 3, 1, 1}, {1000, 500, 3, 2, 1}, {1000, 500, 3, 3, 1},
                          {1000, 600, 1, 4, 2}};
    job.RemainingParts = {{300, 500, 1, 1, 1}, {200, 200, 5, 2, 0}};
    job.PlacedParts = {{1, 0, 0, 300, 500, 0, 1}, {1, 300, 0, 500, 200, 0, 2},
                       {1, 300, 200, 500, 400, 0, 2}};
    job.Offcuts = {{1, 500, 0, 1000, 500}};

    int32_t sheet = 1;
    EXPECT_TRUE(RepeatLayoutOnIdenticalSheets(job, sheet));   // row 1 has one piece left
    // The sheet number is passed by reference and ends on the last sheet that was filled.
    EXPECT_EQ(sheet, 2);
    EXPECT_EQ(job.PlacedCount(), 6);
    EXPECT_EQ(job.OffcutCount(), 2);
    EXPECT_EQ(job.RemainingParts[0].remaining, 0);
    // One copy takes two pieces of row 2, 5 - 2 = 3. That would do for another copy, but row 1 is
    // used up, and a layout is copied whole or not at all.
    EXPECT_EQ(job.RemainingParts[1].remaining, 3);

    job.RemainingParts[0].remaining = 10;
    sheet = 2;
    EXPECT_TRUE(RepeatLayoutOnIdenticalSheets(job, sheet));   // sheet 4 differs in size
    EXPECT_EQ(sheet, 3);

    // With no pieces to copy, the function reports false.
    sheet = 4;   // nothing placed there
    EXPECT_FALSE(RepeatLayoutOnIdenticalSheets(job, sheet));
    sheet = 9;   // no such sheet
    EXPECT_FALSE(RepeatLayoutOnIdenticalSheets(job, sheet));
}

TEST_F(ManualPage, AcceptWritesPiecesGapsAndRemainders)
{
    // Block 800 x 500 on a sheet 1000 x 600, the last sheet.
    AddSheet(1000, 600, 1);
    AddPart(800, 500, 1, true);
    StartManualOptimisation(job, page);
    Search();
    const ManualOutcome out = AcceptCandidate(job, page);
    // The message about the last sheet comes even though every part is placed; resultComplete
    // tells the two endings apart.
    EXPECT_EQ(out.message, kMsgLastSheetDone);
    EXPECT_EQ(out.pages, ManualPages::Finished);
    EXPECT_TRUE(out.resultComplete);
    ASSERT_EQ(job.PlacedCount(), 1);
    const PlacedPart& p = job.PlacedParts[0];
    EXPECT_EQ(std::vector<int>({p.sheet, p.x0, p.y0, p.x1, p.y1, p.rotated, p.gridRow}),
              std::vector<int>({1, 0, 0, 8000, 5000, 0, 1}));
    ASSERT_EQ(job.OffcutCount(), 2);
    // The rest is cut into two strips: one to the right of the block, as high as the block, and
    // one above it over the full sheet length. Both are in tenths.
    EXPECT_TRUE(SameRect(job.Offcuts[0], 8000, 0, 10000, 5000));
    EXPECT_TRUE(SameRect(job.Offcuts[1], 0, 5000, 10000, 6000));
}

TEST_F(ManualPage, AcceptingOnTheLastSheetFinishesWithPartsMissing)
{
    AddSheet(1000, 600, 1);
    AddPart(800, 500, 3, true);
    StartManualOptimisation(job, page);
    Search();
    const ManualOutcome out = AcceptCandidate(job, page);
    // With no sheet left the work finishes in any case. A block of two would be 1600 long or 1000
    // wide, so one piece is placed and 3 - 1 = 2 remain.
    EXPECT_EQ(out.message, kMsgLastSheetDone);
    EXPECT_EQ(out.pages, ManualPages::Finished);
    EXPECT_FALSE(out.resultComplete);
    EXPECT_EQ(job.RemainingParts[0].remaining, 2);
}

TEST_F(ManualPage, AcceptRotatedPieceAndGapOffcut)
{
    // Rows after sorting: 1 = 300 x 200 (locked), 2 = 200 x 100 (may turn).
    AddSheet(1000, 1000, 2);
    AddPart(300, 200, 1, true);
    AddPart(200, 100, 1, false);
    StartManualOptimisation(job, page);
    page.AlphaText = "0.5";
    Search();
    // Find the block: 300 x 200 with the turned 100 x 200 beside it.
    const log3& e = engine;
    int32_t wanted = -1;
    for (uint32_t k = 0; k < e.ListedCount(); ++k) {
        const uint32_t* b = e.Listed().Block(k);
        // Two entries mean two pieces and no gap. The last test reads the id of the second entry:
        // row 2 plus the offset of 2 part rows marks the turned piece.
        if (b[0] == 2 && e.Listed().Width(k) == 4000 && e.Listed().Height(k) == 2000 &&
            b[3 + e.types + 3] == 2 + 2)
            wanted = int32_t(k);
    }
    ASSERT_GE(wanted, 0);
    // The selector stands at 0, so swapping the block of this entry makes the accept use the
    // wanted one wherever it ranked.
    page.CandidateList[0].block = wanted;
    const ManualOutcome out = AcceptCandidate(job, page);
    // The second sheet is still free, but with no parts left the work ends without a message.
    EXPECT_EQ(out.pages, ManualPages::Finished);   // nothing remains for sheet 2
    EXPECT_EQ(out.message, 0);
    ASSERT_EQ(job.PlacedCount(), 2);
    const PlacedPart& turned = job.PlacedParts[1];
    // The 200 x 100 part covers 1000 by 2000 tenths, so its sides are swapped. It is stored under
    // its own row 2, not under the turned id 4.
    EXPECT_EQ(std::vector<int>({turned.x0, turned.y0, turned.x1, turned.y1, turned.rotated,
                                turned.gridRow}),
              std::vector<int>({3000, 0, 4000, 2000, 1, 2}));

    // And a stacked block with a real gap.
    job = Job();
    SetUp();
    AddSheet(1000, 1000, 1);
    AddPart(300, 200, 1, true);
    AddPart(200, 200, 1, true);
    StartManualOptimisation(job, page);
    page.AlphaText = "0.5";
    Search();
    wanted = -1;
    // Four entries are two pieces plus the two corners of one gap. The order with the narrow piece
    // below has the same size and waste, so the list keeps only one of the two.
    for (uint32_t k = 0; k < e.ListedCount(); ++k)
        if (e.Listed().Block(k)[0] == 4 && e.Listed().Height(k) == 4000)
            wanted = int32_t(k);
    ASSERT_GE(wanted, 0);
    page.CandidateList[0].block = wanted;
    AcceptCandidate(job, page);
    ASSERT_EQ(job.OffcutCount(), 3);
    // The block's own gap is written first, then the strip to the right, then the strip above.
    EXPECT_TRUE(SameRect(job.Offcuts[0], 2000, 2000, 3000, 4000));
    EXPECT_TRUE(SameRect(job.Offcuts[1], 3000, 0, 10000, 4000));
    EXPECT_TRUE(SameRect(job.Offcuts[2], 0, 4000, 10000, 10000));
}

TEST_F(ManualPage, CandidatesAreTheChosenBlockThenTheMostPieces)
{
    AddSheet(2800, 2070, 1);
    const int sizes[][3] = {{600, 400, 6}, {500, 300, 8}, {300, 250, 10}, {800, 450, 4}};
    for (const auto& s : sizes)
        AddPart(s[0], s[1], s[2], false);
    StartManualOptimisation(job, page);
    page.AlphaText = "0.01";
    Search();
    const uint32_t listed = engine.ListedCount();
    // The limit of 20 ranked entries shows only when more blocks than that are listed.
    ASSERT_GT(listed, 21u);
    ASSERT_EQ(page.SelectorMax, 20);
    ASSERT_EQ(page.CandidateList.size(), 21u);
    // Entry 0 holds the chosen block apart from the ranking, so the loop below starts at 1 and the
    // same block may appear there again.
    EXPECT_EQ(uint32_t(page.CandidateList[0].block), engine.chosen);
    EXPECT_EQ(page.CandidateList[0].selectedCount, 0);
    std::vector<int32_t> shown;
    for (int c = 1; c <= 20; ++c) {
        const Candidate& cand = page.CandidateList[size_t(c)];
        EXPECT_EQ(cand.index, c);
        EXPECT_EQ(cand.pieceCount, int32_t(engine.PieceCount(uint32_t(cand.block))));
        EXPECT_EQ(cand.selectedCount, cand.pieceCount);
        if (c > 1) {
            const Candidate& prev = page.CandidateList[size_t(c - 1)];
            // More pieces come first, and equal counts keep the order of the engine's list.
            EXPECT_TRUE(prev.pieceCount > cand.pieceCount ||
                        (prev.pieceCount == cand.pieceCount && prev.block < cand.block));
        }
        shown.push_back(cand.block);
    }
    // No block left out has more pieces, or as many and a lower index.
    const Candidate& lastShown = page.CandidateList[20];
    // The order of the shown entries doesn't prove that the right ones were picked, so each block
    // left out is compared with the last one shown.
    for (uint32_t k = 0; k < listed; ++k) {
        if (std::find(shown.begin(), shown.end(), int32_t(k)) != shown.end())
            continue;
        const int32_t pk = int32_t(engine.PieceCount(k));
        EXPECT_TRUE(pk < lastShown.pieceCount ||
                    (pk == lastShown.pieceCount && int32_t(k) > lastShown.block));
    }

    // One listed block gives one candidate.
    job = Job();
    SetUp();
    AddSheet(1000, 500, 1);
    AddPart(400, 500, 1, true);
    StartManualOptimisation(job, page);
    Search();
    // The base block is the only one, so no ranked entry is added to the chosen one.
    EXPECT_EQ(page.SelectorMax, 0);
    EXPECT_EQ(page.CandidateList.size(), 1u);
}

TEST_F(ManualPage, PreviewOfACandidate)
{
    AddSheet(1000, 500, 1);
    AddPart(400, 500, 2, true);
    EXPECT_FALSE(DrawCandidate(job, page, 100, 100).drawn);   // nothing searched yet
    StartManualOptimisation(job, page);
    Search();

    // The sheet is 10000 by 5000 tenths. At 100 tenths a pixel it becomes 100 by 50, and the
    // second piece, from 4000 to 8000, spans 40 to 80.
    const CandidatePreview v = DrawCandidate(job, page, 100, 100);   // scale 100 tenths a pixel
    ASSERT_TRUE(v.drawn);
    EXPECT_EQ(std::vector<int>({v.sheet.x0, v.sheet.y0, v.sheet.x1, v.sheet.y1}),
              std::vector<int>({0, 0, 100, 50}));
    ASSERT_EQ(v.pieces.size(), 2u);
    const PreviewPiece& b = v.pieces[1];
    // The label sits 5 pixels inside the piece's corner on both axes.
    EXPECT_EQ(std::vector<int>({b.rect.x0, b.rect.y0, b.rect.x1, b.rect.y1, b.labelX, b.labelY}),
              std::vector<int>({40, 0, 80, 50, 45, 5}));
    EXPECT_EQ(b.label, "1");
    EXPECT_EQ(v.candidateText, "0");
    // The pair covers 400000 of 500000, which is 80 percent.
    EXPECT_EQ(v.fillText, "T34:80 %");
    EXPECT_EQ(v.piecesText, "T35:2T9:2");
    // Drawing also writes to the page: the status panels and the candidate text repeat what the
    // preview returns.
    EXPECT_EQ(page.StatusPanels[0], "T34:80 %");
    EXPECT_EQ(page.StatusPanels[1], "T35:2T9:2");
    EXPECT_EQ(page.CandidateText, "0");

    // Odd box: the scale 10000 / 97 and every coordinate truncate.
    const CandidatePreview odd = DrawCandidate(job, page, 97, 97);
    EXPECT_EQ(odd.sheet.y1, 48);   // 48.5
    ASSERT_EQ(odd.pieces.size(), 2u);
    EXPECT_EQ(odd.pieces[1].rect.x0, 38);   // 38.8
    EXPECT_EQ(odd.pieces[1].rect.x1, 77);   // 77.6
    EXPECT_EQ(odd.pieces[1].labelX, 43);    // 38.8 + 5

    // An empty box would give no usable scale, so nothing is drawn.
    EXPECT_FALSE(DrawCandidate(job, page, 0, 0).drawn);
    job.SheetRowCount = 0;
    EXPECT_FALSE(DrawCandidate(job, page, 100, 100).drawn);
}

TEST_F(ManualPage, PreviewOfATurnedPiece)
{
    AddSheet(1000, 500, 1);
    AddPart(400, 300, 1, false);
    StartManualOptimisation(job, page);
    Search();
    ASSERT_EQ(engine.ListedCount(), 2u);   // unrotated and turned
    // The unturned block is listed before the turned one, so index 1 is the turned block.
    page.CandidateList[0].block = 1;
    const CandidatePreview v = DrawCandidate(job, page, 100, 100);
    ASSERT_EQ(v.pieces.size(), 1u);
    EXPECT_EQ(std::vector<int>({v.pieces[0].rect.x0, v.pieces[0].rect.y0, v.pieces[0].rect.x1,
                                v.pieces[0].rect.y1}),
              std::vector<int>({0, 0, 30, 40}));
    // The label shows the part's row. The id in the block is 1 + 1 = 2, so the offset has to be
    // taken off first.
    EXPECT_EQ(v.pieces[0].label, "1");
}

TEST_F(ManualPage, NoticeTimerAndSmallHandlers)
{
    page.NoticeVisible = true;
    page.TimerEnabled = true;
    // The first tick only counts. The second hides the notice, stops the timer and sets the count
    // back to 0 for the next search.
    NoticeTimerTick(page);
    EXPECT_TRUE(page.NoticeVisible);
    EXPECT_TRUE(page.TimerEnabled);
    NoticeTimerTick(page);
    EXPECT_FALSE(page.NoticeVisible);
    EXPECT_FALSE(page.TimerEnabled);
    EXPECT_EQ(page.NoticeTicks, 0);

    page.NoticeVisible = true;
    page.SelectorMax = 3;
    // Moving the selector also hides the notice, without waiting for the timer.
    SelectCandidate(page, 2);
    EXPECT_EQ(page.SelectorPosition, 2);
    EXPECT_FALSE(page.NoticeVisible);
    SelectCandidate(page, 9);
    // A position beyond the last candidate is held at the maximum, 9 becoming 3.
    EXPECT_EQ(page.SelectorPosition, 3);

    struct AlphaCase {
        const char* before;
        double step;
        const char* after;
    };
    for (const AlphaCase c : {AlphaCase{"0.001", 0.001, "0.002"}, AlphaCase{"0.001", 0.005, "0.006"},
                              AlphaCase{"0.001", 0.01, "0.011"}, AlphaCase{"1", 0.01, "1.01"}}) {
        page.AlphaText = c.before;
        AddToAlpha(page, c.step);
        EXPECT_EQ(page.AlphaText, c.after);
    }
    page.AlphaText = "x";
    // The step is added to the number read from the text, so a text that is no number throws.
    EXPECT_THROW(AddToAlpha(page, 0.001), ConversionError);

    page.LimitText = "40000";
    // The handler reads the limit text into the number that the search works with.
    AlphaTextChanged(page);
    EXPECT_EQ(page.CombinationLimit, 40000);
}

TEST_F(ManualPage, CancelDropsTheSearch)
{
    AddSheet(1000, 500, 1);
    AddPart(400, 500, 2, true);
    StartManualOptimisation(job, page);
    // Set to something other than the default, so that the check below can see the cancel put it
    // back.
    page.AlphaText = "0.02";
    Search();
    const ManualOutcome out = CancelManualOptimisation(job, page);
    EXPECT_EQ(out.pages, ManualPages::Cancelled);
    EXPECT_FALSE(engine.allocated);
    EXPECT_EQ(engine.ListedCount(), 0u);
    EXPECT_EQ(page.AlphaText, "0.001");
    // Both drawing and accepting must do nothing after the cancel, because the blocks they would
    // read are gone.
    EXPECT_FALSE(DrawCandidate(job, page, 100, 100).drawn);
    EXPECT_EQ(AcceptCandidate(job, page).pages, ManualPages::Unchanged);
    EXPECT_EQ(job.PlacedCount(), 0);
}

// Sheets accepted before the cancel are no result either, and the
// statistics of the result shown before go with it.
TEST_F(ManualPage, CancelDropsTheSheetsAcceptedSoFar)
{
    AddSheet(1000, 500, 1);
    AddSheet(1200, 600, 1);
    // Each sheet takes one of the two pieces, so the first accept can't finish the work and the
    // cancel comes halfway.
    AddPart(800, 500, 2, true);
    // Recognisable text stands for the statistics of an older result, so that clearing them can be
    // noticed.
    job.Statistics.fill("7");
    StartManualOptimisation(job, page);
    Search();
    const ManualOutcome accepted = AcceptCandidate(job, page);
    ASSERT_EQ(accepted.pages, ManualPages::Unchanged);
    // The sheet must have left pieces and offcuts behind, or the zero counts after the cancel
    // would prove nothing.
    ASSERT_GT(job.PlacedCount(), 0);
    ASSERT_GT(job.OffcutCount(), 0);
    CancelManualOptimisation(job, page);
    EXPECT_EQ(job.PlacedCount(), 0);
    EXPECT_EQ(job.OffcutCount(), 0);
    EXPECT_EQ(job.LayoutCount(), 0);
    EXPECT_EQ(job.Statistics, StatTexts{});
}

// Random jobs, random candidates: the accepted pieces and the offcuts tile
// each used sheet exactly, never overlap and never leave it.
TEST_F(ManualPage, AcceptedLayoutsTileTheirSheets)
{
    // The seed is fixed so that a failing trial can be repeated. C++ leaves the order in which
    // call arguments are evaluated open, so another compiler may build other jobs from it.
    std::mt19937 rng(20261217);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(trial);
        job = Job();
        SetUp();
        job.settings.Testera = uint16_t(pick(0, 1) * 4);
        job.settings.ManualDuplicate = pick(0, 1) == 1;
        for (int s = pick(1, 3); s > 0; --s)
            AddSheet(pick(500, 2800), pick(400, 2070), pick(1, 3));
        for (int p = pick(1, 6); p > 0; --p)
            AddPart(pick(50, 900), pick(50, 700), pick(1, 6), pick(0, 1) == 1);
        // Random parts may fit none of the sheets unturned; such a trial is skipped.
        if (StartManualOptimisation(job, page).pages != ManualPages::OpenManual)
            continue;
        ManualOutcome out;
        // At most 3 rows of 3 sheets exist, so 9 accepted layouts are enough. The bound of 50
        // keeps a search that never finishes from hanging the test.
        for (int step = 0; step < 50 && out.pages != ManualPages::Finished; ++step) {
            // Tolerance and target change at every step, so one job mixes tight layouts with
            // wasteful ones.
            page.AlphaText = FloatToStr(0.001 * pick(1, 50));
            page.TargetText = IntToStr(pick(60, 100));
            Search();
            ASSERT_FALSE(page.CandidateList.empty());
            SelectCandidate(page, pick(0, page.SelectorMax));
            out = AcceptCandidate(job, page);
        }
        ASSERT_EQ(out.pages, ManualPages::Finished);

        // A layout may never use more pieces of a row than were left, neither when accepted nor
        // when repeated.
        for (const RemainingPart& r : job.RemainingParts)
            EXPECT_GE(r.remaining, 0);
        for (const SheetInstance& sheet : job.SheetInstances) {
            // Pieces and offcuts go into one list, because the rules below treat them alike.
            std::vector<OffcutRect> rects = OffcutsOn(job, sheet.sheetNumber);
            for (const PlacedPart& p : job.PlacedParts)
                if (p.sheet == sheet.sheetNumber)
                    rects.push_back({p.sheet, p.x0, p.y0, p.x1, p.y1});
            // A sheet that was never reached has neither pieces nor offcuts and can't be expected
            // to be covered.
            if (rects.empty())
                continue;
            int64_t area = 0;
            for (size_t a = 0; a < rects.size(); ++a) {
                const OffcutRect& r = rects[a];
                EXPECT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= sheet.length && r.y1 <= sheet.width &&
                            r.x0 < r.x1 && r.y0 < r.y1);
                area += int64_t(r.x1 - r.x0) * (r.y1 - r.y0);
                for (size_t b = a + 1; b < rects.size(); ++b) {
                    const OffcutRect& q = rects[b];
                    // Strict comparisons, so rectangles that share just an edge don't count as
                    // overlapping.
                    const bool overlap = r.x0 < q.x1 && q.x0 < r.x1 && r.y0 < q.y1 && q.y0 < r.y1;
                    EXPECT_FALSE(overlap);
                }
            }
            // Rectangles inside the sheet that don't overlap and add up to its area leave no spot
            // uncovered.
            EXPECT_EQ(area, int64_t(sheet.length) * sheet.width);
        }
    }
}
