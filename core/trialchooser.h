// Which trial of a shared run starts next, and the choice of the best among
// those that ended, taken in trial order whatever order they end in.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/autoopt.h"

// A trial as it was handed out: the generator state it starts from (a guess
// until the trials before it have ended) and the epoch of the guesses.
struct TrialStart {
    int trial = 0;
    uint64_t state = 0;
    int epoch = 0;
};

// Trial k starts where trial k - 1 left the generator, which is known only
// when k - 1 has ended. A trial draws one value per placed piece, so trial k
// is started from a guess: the state of a known trial j, advanced by (k - j)
// times the pieces that trial j - 1 placed (at first, the guess the caller
// gives). Trials are taken into the choice in order; one that ran from a
// wrong state is run again, and so are the trials after a trial that placed
// another number of pieces than guessed.
//
// A trial that ends before its turn keeps its placements only while one of
// the `waiting` places is free; else only its summary waits, and should it
// turn out the best, RedoTrial names it, to be run once more at the end.
//
// No locking here: the caller makes one call at a time.
template <class Placements>
class TrialChooser {
public:
    // afterTrial(k) is called as trial k is taken into the choice, for k = 0
    // to trials - 1 in this order. `threads` is how far past the accepted
    // trials the guesses go at first.
    TrialChooser(int trials, int threads, uint64_t state, int64_t guessDraws, int waiting,
                 std::function<void(int trial)> afterTrial = {})
        : trials_(trials), depth_(std::max(1, threads)), known_(state), guessBase_(state),
          guessDraws_(guessDraws), ended_(size_t(std::max(trials, 0))), waiting_(size_t(std::max(waiting, 0))),
          afterTrial_(std::move(afterTrial))
    {
        for (int i = waiting - 1; i >= 0; --i)
            spare_.push_back(i);
    }

    bool Finished() const { return accepted_ >= trials_; }
    // Whether a trial may start now.
    bool Ready() const { return next_ < trials_ && next_ < accepted_ + depth_; }
    // How many trials may start now.
    int Startable() const { return std::max(0, std::min(trials_, accepted_ + depth_) - next_); }
    // The next trial to run (only when Ready).
    TrialStart Take()
    {
        TrialStart s;
        s.trial = next_++;
        s.epoch = epoch_.load(std::memory_order_relaxed);
        s.state = RandomStateAfter(guessBase_, uint64_t(s.trial - guessFrom_) * uint64_t(guessDraws_));
        return s;
    }
    // Changes whenever guesses are dropped: a running trial whose start
    // epoch no longer matches it may give up.
    const std::atomic<int>& Epoch() const { return epoch_; }
    // Drops every guess in flight (a failure elsewhere: the run ends).
    void Cancel() { epoch_.fetch_add(1, std::memory_order_relaxed); }

    // The trial handed out as `start` has ended, after `draws` values, with
    // `summary`; `completed` false when it gave up. Its placements may be
    // swapped out of `placements` (which then holds others' to reuse).
    void Ended(const TrialStart& start, bool completed, const TrialSummary& summary, int64_t draws,
               Placements& placements)
    {
        const int k = start.trial;
        if (!completed || start.epoch != epoch_.load(std::memory_order_relaxed)) {
            ++wasted_;
            return;
        }
        Waiting& e = ended_[size_t(k)];
        e.ready = true;
        e.summary = summary;
        e.start = start.state;
        e.draws = draws;
        if (k == accepted_ && start.state == known_) {
            // Its turn: the placements go straight into the choice.
            if (Consider(k, summary)) {
                std::swap(placements, best_);
                redo_ = -1;
            }
            known_ = RandomStateAfter(known_, uint64_t(draws));
            e = Waiting{};
            MoveOn(draws);
        } else if (!spare_.empty()) {
            e.place = spare_.back();
            spare_.pop_back();
            std::swap(waiting_[size_t(e.place)], placements);
        }
        AcceptInOrder();
    }

    // Once finished: the generator's state after the last trial.
    uint64_t StateAfter() const { return known_; }
    int Best() const { return scan_.Best(); }
    // Every trial's summary, in trial order (those accepted so far).
    std::vector<TrialSummary>& Summaries() { return summaries_; }
    // The best trial's placements, unless RedoTrial() >= 0: then they were
    // dropped while it waited, and it must be run again from RedoStart().
    Placements& BestPlacements() { return best_; }
    int RedoTrial() const { return redo_; }
    uint64_t RedoStart() const { return redoStart_; }
    // Trials that ran from a guess which proved wrong, or gave up.
    int Wasted() const { return wasted_; }

private:
    struct Waiting {
        bool ready = false;
        TrialSummary summary;
        uint64_t start = 0;
        int64_t draws = 0;
        int place = -1;   // in waiting_, or -1: placements dropped
    };

    bool Consider(int k, const TrialSummary& summary)
    {
        summaries_.push_back(summary);
        return scan_.Next(k, summary);
    }

    void Drop(Waiting& e)
    {
        if (e.place >= 0)
            spare_.push_back(e.place);
        e = Waiting{};
    }

    // Drops every guess from trial `from` on.
    void RestartFrom(int from, int64_t draws)
    {
        epoch_.fetch_add(1, std::memory_order_relaxed);
        for (int j = from; j < trials_; ++j)
            if (ended_[size_t(j)].ready) {
                Drop(ended_[size_t(j)]);
                ++wasted_;
            }
        next_ = from;
        guessFrom_ = from;
        guessBase_ = known_;
        guessDraws_ = draws;
    }

    // After trial `accepted_` was taken into the choice: false when its
    // count of pieces made the guesses after it wrong. How far guesses may
    // go doubles while they hold and halves when one fails, so a job whose
    // trials place ever other numbers of pieces runs nearly one trial at a
    // time instead of running most trials in vain.
    bool MoveOn(int64_t draws)
    {
        if (afterTrial_)
            afterTrial_(accepted_);
        ++accepted_;
        if (draws == guessDraws_) {
            depth_ = std::min(trials_, 2 * depth_);
            return true;
        }
        depth_ = std::max(1, depth_ / 2);
        RestartFrom(accepted_, draws);
        return false;
    }

    // Takes the ended trials into the choice in order.
    void AcceptInOrder()
    {
        while (accepted_ < trials_ && ended_[size_t(accepted_)].ready) {
            Waiting& e = ended_[size_t(accepted_)];
            if (e.start != known_) {
                Drop(e);
                ++wasted_;
                RestartFrom(accepted_, guessDraws_);
                return;
            }
            if (Consider(accepted_, e.summary)) {
                if (e.place >= 0) {
                    std::swap(waiting_[size_t(e.place)], best_);
                    redo_ = -1;
                } else {
                    redo_ = accepted_;
                    redoStart_ = e.start;
                }
            }
            known_ = RandomStateAfter(known_, uint64_t(e.draws));
            const int64_t draws = e.draws;
            Drop(e);
            if (!MoveOn(draws))
                return;
        }
    }

    int trials_ = 0;
    int depth_ = 1;
    int next_ = 0;        // the next trial to hand out
    int accepted_ = 0;    // trials taken into the choice
    uint64_t known_ = 0;  // the state before trial accepted_
    int guessFrom_ = 0;   // the trial whose start guessBase_ is
    uint64_t guessBase_ = 0;
    int64_t guessDraws_ = 0;
    std::atomic<int> epoch_{0};
    std::vector<Waiting> ended_;
    std::vector<Placements> waiting_;
    std::vector<int> spare_;
    Placements best_{};
    int redo_ = -1;
    uint64_t redoStart_ = 0;
    int wasted_ = 0;
    std::vector<TrialSummary> summaries_;
    BestTrialScan scan_;
    std::function<void(int)> afterTrial_;
};
