// Generated jobs for the benchmarks: one sheet row of kMaxJobSheets boards
// of 2800 x 2070 mm, the pieces spread evenly over the part rows (499 unless
// told), sizes drawn from a fixed seed.
#pragma once

#include <random>

#include "core/convert.h"
#include "core/job.h"
#include "core/prepare.h"
#include "core/units.h"

enum class Shape {
    Workshop,      // parts of 200 to 1200 mm, about ten to a sheet
    SmallPieces,   // parts of 30 to 120 mm, hundreds to a sheet
    OnePerSheet,   // every piece takes a sheet of its own
    TinyPieces,    // parts of 5 to 15 mm: every piece on the first sheet
};

inline Job MakeJobAtTheLimit(Shape shape, int64_t pieces, int rows = kMaxTableDataRows)
{
    Job job;
    job.settings.JedMere = luMillimetre;
    job.settings.Testera = 40;
    job.settings.autoparam = 2;
    job.SheetRowCount = 1;
    job.SheetTable.cell(scLength, 1) = "2800";
    job.SheetTable.cell(scWidth, 1) = "2070";
    job.SheetTable.cell(scQuantity, 1) = IntToStr(kMaxJobSheets);
    std::mt19937 rng(7);
    auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    job.PartRowCount = rows;
    int64_t left = pieces;
    for (int r = 1; r <= rows; ++r) {
        const int rowsLeft = rows - r + 1;
        const int64_t q = left / rowsLeft;
        left -= q;
        int l = 0, w = 0;
        switch (shape) {
        case Shape::Workshop: l = uni(200, 1200), w = uni(200, 1200); break;
        case Shape::SmallPieces: l = uni(30, 120), w = uni(30, 120); break;
        case Shape::OnePerSheet: l = uni(1500, 2700), w = uni(1100, 2000); break;
        case Shape::TinyPieces: l = uni(5, 15), w = uni(5, 15); break;
        }
        job.PartTable.cell(pcLength, r) = IntToStr(l);
        job.PartTable.cell(pcWidth, r) = IntToStr(w);
        job.PartTable.cell(pcQuantity, r) = IntToStr(q);
        job.PartTable.cell(pcRotationLock, r) = uni(0, 3) ? "0" : "1";
        for (int c = pcBandThick1; c < pcBandThick1 + 4; ++c)
            job.PartTable.cell(c, r) = "0";
    }
    return job;
}

