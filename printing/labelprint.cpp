#include "printing/labelprint.h"

#include <cmath>

namespace {

constexpr double kMmPerInchReciprocal = 0.03937007933;

int Pixel(double mm, float perMm)
{
    const double v = std::trunc(mm * double(perMm));
    if (!(v > -2.0e9))
        return -2000000000;
    if (v > 2.0e9)
        return 2000000000;
    return int(v);
}

}  // namespace

LabelRunResult PrintLabelRun(PrintSurface& surface, const Job& job, LabelRunInput in, const std::string& fontName,
                             bool* begun)
{
    if (begun)
        *begun = false;
    if (in.style.rows < 1 || in.style.columns < 1)
        return {};
    const float perMmX = float(surface.ResolutionX() * kMmPerInchReciprocal);
    const float perMmY = float(surface.ResolutionY() * kMmPerInchReciprocal);
    in.style.marginLeft = MarginInsidePrintable(in.style.marginLeft, surface.OffsetX(), perMmX);
    in.style.marginTop = MarginInsidePrintable(in.style.marginTop, surface.OffsetY(), perMmY);

    // A run without a single label sends nothing to the printer (an empty
    // job would still feed a blank sheet of labels).
    struct FirstLabel {};
    LabelRunResult dry;
    try {
        dry = ForEachLabel(job, in, [](const PlacedLabel&) { throw FirstLabel{}; });
    } catch (const FirstLabel&) {
        dry.labels = 1;
    }
    if (dry.labels == 0)
        return dry;

    if (!surface.BeginDocument(kLabelPrintTitle))
        return {};
    if (begun)
        *begun = true;
    surface.SetFont({fontName, 8, false});
    int page = 0;
    const LabelRunResult result = ForEachLabel(job, in, [&](const PlacedLabel& label) {
        if (label.page != page) {
            surface.NewPage();
            page = label.page;
        }
        if (label.border) {
            surface.SetPen(kBlack);
            surface.SetBrush(kBlack);
            surface.FrameRect(Pixel(label.xMm, perMmX), Pixel(label.yMm, perMmY),
                              Pixel(label.xMm + double(in.style.length), perMmX),
                              Pixel(label.yMm + double(in.style.width), perMmY));
        }
        surface.SetPen(kBlack);
        surface.SetBrush(kWhite);
        const int x = Pixel(label.xMm + 1.0, perMmX);
        int y = Pixel(label.yMm + 1.0, perMmY);
        for (const LabelLine& line : label.lines) {
            surface.SetFont({fontName, line.pointSize, line.bold});
            if (!line.text.empty())
                surface.TextOut(x, y, line.text);
            y += surface.TextHeight();
        }
    });
    surface.EndDocument();
    return result;
}
