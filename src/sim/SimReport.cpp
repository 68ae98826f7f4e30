/*
 * Renders a finished summary as one HTML page with its charts drawn inline as SVG, so the page
 * needs no other file. ReportHtml sets the order of the page and joins the strings returned by the
 * chart functions, which hold no state and only read the series they are given. Positions are
 * worked out in pixels from a few constants per chart, with the height growing by one fixed step
 * per row. Flag makes the statistical judgement that BarChart shows as colour and triangle.
 * WriteReport puts the result on disk.
 */
#include "sim/SimReport.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace sim {
namespace {

// Works in one pass over the input, so the ampersands it adds are not escaped again: "a<b & c"
// becomes "a&lt;b &amp; c". Text that is already escaped would be escaped twice. The apostrophe is
// left alone, so attribute values holding such text need double quotes.
std::string Esc(const std::string& s) {
    std::string o;
    for (char c : s) {
        switch (c) {
            case '&': o += "&amp;"; break;
            case '<': o += "&lt;"; break;
            case '>': o += "&gt;"; break;
            case '"': o += "&quot;"; break;
            default: o += c;
        }
    }
    return o;
}

// Takes a fraction and rounds to whole percent: 0.347 gives "35%", and 0.996 already reads "100%".
std::string Pct(double x) { return fmt::format("{:.0f}%", x * 100); }

// The opening of a w x h picture on white, its text in `fontSize` px sans-serif.
std::string SvgStart(int w, int h, int fontSize) {
    // The viewBox equals the size, so one unit is one pixel at natural scale. The white rectangle
    // comes first because SVG paints in document order. The caller has to append the closing tag.
    return fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\" "
        "font-family=\"sans-serif\" font-size=\"{2}\">\n<rect width=\"{0}\" height=\"{1}\" fill=\"#ffffff\"/>\n",
        w, h, fontSize);
}

// Red (0) through yellow to green (1).
std::string HeatColour(double x) {
    // Below one half only green rises, from there on only red falls, and the halves meet at
    // rgb(220,210,70). The ends are rgb(220,60,70) and rgb(50,210,70); 0.25 gives a green of 60 +
    // 0.5 * 150 = 135. `x` has to lie within 0 to 1 to stay on this scale.
    const int r = x < 0.5 ? 220 : static_cast<int>(220 - (x - 0.5) * 2 * 170);
    const int g = x < 0.5 ? static_cast<int>(60 + x * 2 * 150) : 210;
    return fmt::format("rgb({},{},70)", r, g);
}

// Horizontal bars of win rate with the 95 % interval as a whisker; a dashed line at `median`
// when given (>= 0). Flagged rows (per-tank chart) are coloured and marked.
std::string BarChart(const std::vector<Series>& rows, bool byTank, double median) {
    // From left to right: names, the plot, the counts. Three rows give a picture of 130 + 560 + 90
    // = 780 by 24 + 60 + 24 = 108 pixels, the lower 24 holding the axis labels.
    constexpr int labelW = 130, plotW = 560, rowH = 20, top = 24, rightW = 90;
    const int h = top + rowH * static_cast<int>(rows.size()) + 24;
    const int w = labelW + plotW + rightW;
    std::string s = SvgStart(w, h, 12);
    // A grid line every 20 %: t = 2 lies at 130 + 112 = 242 and is labelled 20%. Drawn before the
    // bars so that they cover it.
    for (int t = 0; t <= 10; t += 2) {
        const double x = labelW + plotW * t / 10.0;
        s += fmt::format("<line x1=\"{0:.1f}\" y1=\"{1}\" x2=\"{0:.1f}\" y2=\"{2}\" stroke=\"#dddddd\"/>"
                         "<text x=\"{0:.1f}\" y=\"{3}\" text-anchor=\"middle\" fill=\"#555555\">{4}%</text>\n",
                         x, top - 4, h - 20, h - 6, t * 10);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const Series& r = rows[i];
        const int y = top + rowH * static_cast<int>(i);
        // Modes are never flagged, because the median passed in is one of tanks' rates and has no
        // meaning for them.
        const int flag = byTank ? Flag(r, median) : 0;
        const std::string fill = flag > 0 ? "#d9534f" : flag < 0 ? "#428bca" : "#8c9aa8";
        const Interval ci = r.Ci();
        const std::string label = byTank ? r.tank : r.mode;
        s += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"end\">{}{}</text>\n", labelW - 6, y + 14,
                         Esc(label), flag > 0 ? " \u25B2" : flag < 0 ? " \u25BC" : "");
        s += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{:.1f}\" height=\"{}\" fill=\"{}\"/>\n", labelW, y + 4,
                         plotW * r.WinRate(), rowH - 8, fill);
        // The whisker shares the bar's scale: an interval of 0.4 to 0.6 runs from 354 to 466. It
        // is drawn after the bar so that its lower half stays visible on it.
        const double x0 = labelW + plotW * ci.lo, x1 = labelW + plotW * ci.hi, ym = y + rowH / 2.0;
        // One horizontal line and two upright end caps of 10 pixels. The numbered placeholders let
        // the coordinates be reused.
        s += fmt::format(
            "<line x1=\"{0:.1f}\" y1=\"{2:.1f}\" x2=\"{1:.1f}\" y2=\"{2:.1f}\" stroke=\"#222222\" stroke-width=\"1.5\"/>"
            "<line x1=\"{0:.1f}\" y1=\"{3:.1f}\" x2=\"{0:.1f}\" y2=\"{4:.1f}\" stroke=\"#222222\"/>"
            "<line x1=\"{1:.1f}\" y1=\"{3:.1f}\" x2=\"{1:.1f}\" y2=\"{4:.1f}\" stroke=\"#222222\"/>\n",
            x0, x1, ym, ym - 5, ym + 5);
        s += fmt::format("<text x=\"{}\" y=\"{}\" fill=\"#333333\">{} of {}</text>\n", labelW + plotW + 6, y + 14,
                         r.wins, r.battles);
    }
    // A median of 0 is a real value and gets its line; only a negative one means "none". Coming
    // last, the line crosses over the bars.
    if (median >= 0) {
        const double x = labelW + plotW * median;
        s += fmt::format("<line x1=\"{0:.1f}\" y1=\"{1}\" x2=\"{0:.1f}\" y2=\"{2}\" stroke=\"#000000\" "
                         "stroke-dasharray=\"4 3\"/><text x=\"{0:.1f}\" y=\"{3}\" text-anchor=\"middle\">median "
                         "{4}</text>\n",
                         x, top - 2, h - 20, 12, Pct(median));
    }
    s += "</svg>\n";
    return s;
}

// A missing ratio shows as a dash, which keeps it apart from a true 0.00.
std::string Ratio(std::optional<double> x) { return x ? fmt::format("{:.2f}", *x) : "\u2013"; }

// Horizontal bars of each tank's damage ratio (dealt / taken), with a dashed line where a tank
// deals as much as it takes.
std::string RatioChart(const std::vector<Series>& rows) {
    constexpr int labelW = 130, plotW = 560, rowH = 20, top = 24, rightW = 90;
    // Starting at 1 gives a usable axis even when no tank has a ratio.
    double most = 1;
    for (const Series& r : rows)
        if (auto x = r.DamageRatio()) most = std::max(most, *x);
    // Whole steps of the axis, at least to 2.
    const double axis = std::max(2.0, std::ceil(most * 1.05));
    const int ticks = static_cast<int>(axis);
    const int h = top + rowH * static_cast<int>(rows.size()) + 24;
    const int w = labelW + plotW + rightW;
    std::string s = SvgStart(w, h, 12);
    // Thins out the labels on long axes: up to 19 each whole number is marked, at 25 every second
    // one. The minimum of 1 also keeps the loop below moving.
    const int every = std::max(1, ticks / 10);
    for (int t = 0; t <= ticks; t += every) {
        const double x = labelW + plotW * t / axis;
        s += fmt::format("<line x1=\"{0:.1f}\" y1=\"{1}\" x2=\"{0:.1f}\" y2=\"{2}\" stroke=\"#dddddd\"/>"
                         "<text x=\"{0:.1f}\" y=\"{3}\" text-anchor=\"middle\" fill=\"#555555\">{4}</text>\n",
                         x, top - 4, h - 20, h - 6, t);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const Series& r = rows[i];
        const int y = top + rowH * static_cast<int>(i);
        const std::optional<double> ratio = r.DamageRatio();
        s += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"end\">{}</text>\n", labelW - 6, y + 14, Esc(r.tank));
        // Without a ratio the row keeps its name and its dash but gets no bar. Green begins at
        // exactly 1, where dealt equals taken.
        if (ratio)
            s += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{:.1f}\" height=\"{}\" fill=\"{}\"/>\n", labelW, y + 4,
                             plotW * std::min(*ratio, axis) / axis, rowH - 8, *ratio >= 1 ? "#5cb85c" : "#f0ad4e");
        s += fmt::format("<text x=\"{}\" y=\"{}\" fill=\"#333333\">{}</text>\n", labelW + plotW + 6, y + 14,
                         Ratio(ratio));
    }
    // The place of ratio 1 on this axis: with an axis to 2 it is 130 + 280 = 410.
    const double even = labelW + plotW / axis;
    s += fmt::format("<line x1=\"{0:.1f}\" y1=\"{1}\" x2=\"{0:.1f}\" y2=\"{2}\" stroke=\"#000000\" "
                     "stroke-dasharray=\"4 3\"/><text x=\"{0:.1f}\" y=\"12\" text-anchor=\"middle\">even</text>\n",
                     even, top - 2, h - 20);
    s += "</svg>\n";
    return s;
}

// First gathers the tanks and modes that occur, then draws the full grid of both and looks up the
// series for each cell. Rows and columns thus follow the order in which the names first appear in
// perTankMode.
std::string HeatMap(const Summary& sum) {
    std::vector<std::string> tanks, modes;
    auto addUnique = [](std::vector<std::string>& v, const std::string& x) {
        for (const auto& y : v)
            if (y == x) return;
        v.push_back(x);
    };
    for (const Series& c : sum.perTankMode) {
        addUnique(tanks, c.tank);
        addUnique(modes, c.mode);
    }
    constexpr int labelW = 150, cellW = 84, cellH = 22, top = 30;
    const int w = labelW + cellW * static_cast<int>(modes.size()) + 10;
    const int h = top + cellH * static_cast<int>(tanks.size()) + 10;
    std::string s = SvgStart(w, h, 11);
    for (size_t m = 0; m < modes.size(); ++m)
        s += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"middle\">{}</text>\n",
                         labelW + cellW * static_cast<int>(m) + cellW / 2, top - 10, Esc(modes[m]));
    for (size_t t = 0; t < tanks.size(); ++t) {
        const int y = top + cellH * static_cast<int>(t);
        // "-" is the tank name under which the modes that pick their own tank share one row.
        s += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"end\">{}</text>\n", labelW - 6, y + 15,
                         tanks[t] == "-" ? "(the mode's own tank)" : Esc(tanks[t]));
        for (size_t m = 0; m < modes.size(); ++m) {
            const int x = labelW + cellW * static_cast<int>(m);
            const Series* cell = nullptr;
            for (const Series& c : sum.perTankMode)
                if (c.tank == tanks[t] && c.mode == modes[m]) cell = &c;
            // Grey sets a combination without battles apart from one that was played and lost
            // throughout, which would be red.
            if (!cell || cell->battles == 0) {
                s += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"#eeeeee\"/>\n", x, y,
                                 cellW - 2, cellH - 2);
                continue;
            }
            // The rectangles are 2 pixels smaller than the cell, which leaves the white gaps.
            // Browsers show the title element as a tooltip, here with the counts behind the
            // rounded percentage.
            s += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"{}\"><title>{} {}: {} of {}"
                             "</title></rect><text x=\"{}\" y=\"{}\" text-anchor=\"middle\">{}</text>\n",
                             x, y, cellW - 2, cellH - 2, HeatColour(cell->WinRate()), Esc(tanks[t]), Esc(modes[m]),
                             cell->wins, cell->battles, x + cellW / 2, y + 15, Pct(cell->WinRate()));
        }
    }
    s += "</svg>\n";
    return s;
}

}  // namespace

int Flag(const Series& tank, double median) {
    // With no battles there is no evidence either way, so the tank stays unmarked.
    if (tank.battles == 0) return 0;
    const Interval ci = tank.Ci();
    // Both comparisons are strict, so an interval that touches the median is not flagged. At a
    // median of 0.50, 0.55 to 0.70 gives 1, 0.30 to 0.45 gives -1 and 0.45 to 0.60 gives 0.
    return ci.lo > median ? 1 : ci.hi < median ? -1 : 0;
}

std::string ReportHtml(const Summary& s, const ReportInfo& info) {
    // The charset has to be declared because the page contains characters outside ASCII, such as
    // the triangles and dashes.
    std::string h =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>Bronya balance "
        "report</title>\n<style>body{font-family:sans-serif;margin:2em;max-width:60em}table{border-collapse:"
        "collapse}td,th{border:1px solid #ccc;padding:2px 8px;text-align:right}td:first-child{text-align:left}"
        "</style>\n</head>\n<body>\n<h1>Bronya balance report</h1>\n";
    // The command line and job arguments are free text, so they are escaped before they enter the
    // markup.
    h += fmt::format("<p>Version {}, commit {}.<br/>Battles: <code>{}</code><br/>Command: <code>{}</code><br/>"
                     "Player's tank driven by: <b>{}</b>{}</p>\n",
                     Esc(info.version), Esc(info.commit), Esc(info.jobArguments), Esc(info.commandLine),
                     Esc(info.pilot),
                     info.pilot == "passive" ? " (--pilot passive: the player's tank stands still and "
                                               "never fires, so the figures measure the allies and the mode)"
                                             : "");
    if (info.failed > 0)
        h += fmt::format("<p><b>{} battles failed</b> (crash or hang; see battles.csv for their seeds).</p>\n",
                         info.failed);
    if (info.stopped) h += "<p><b>Stopped early:</b> the figures cover the battles that finished.</p>\n";
    // This legend puts the rule of Flag and the colours of BarChart into words; a change to either
    // has to be made here as well.
    h += "<p>Win rate = wins / (wins + losses + caps); bars show the 95 % Wilson interval. A tank marked "
         "\u25B2 (red) has its whole interval above the median of the tanks' win rates, \u25BC (blue) wholly "
         "below. Modes that put the player into a tank of their own count per mode only.</p>\n";
    // Without tanks there is no median to show, and -1 makes BarChart leave the line out. This
    // happens when all the modes played pick their own tank.
    h += "<h2>Win rate per tank</h2>\n" + BarChart(s.perTank, true, s.perTank.empty() ? -1 : s.medianTankRate);
    h += "<h2>Win rate per mode</h2>\n" + BarChart(s.perMode, false, -1);
    h += "<h2>Tank \u00D7 mode</h2>\n" + HeatMap(s);
    h += "<h2>Damage ratio per tank</h2>\n<p>Hit points the player's own weapons took from the enemy over the hit "
         "points the player's tank lost, per battle on average (mean dealt / mean taken).</p>\n" +
         RatioChart(s.perTank);
    // One table per grouping: the rows, then what the player's tank dealt, took and hit.
    auto table = [&](const char* title, const char* what, const std::vector<Series>& rows, bool byTank) {
        // Appends to the page through the captured `h`, so the order of the calls below is the
        // order on the page. `title` and `what` go in unescaped and must be plain literals. The 13
        // headings have to match the 13 cells of each row.
        h += fmt::format("<h2>{}</h2>\n<table>\n<tr><th>{}</th><th>battles</th><th>wins</th><th>losses</th>"
                         "<th>caps</th><th>failed</th><th>win rate</th><th>95 % interval</th><th>mean game time (s)"
                         "</th><th>mean damage dealt</th><th>mean damage taken</th><th>damage ratio</th>"
                         "<th>hits per shot</th></tr>\n",
                         title, what);
        for (const Series& m : rows) {
            const Interval ci = m.Ci();
            h += fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td>"
                             "<td>{} \u2013 {}</td><td>{:.1f}</td><td>{:.0f}</td><td>{:.0f}</td><td>{}</td>"
                             "<td>{}</td></tr>\n",
                             Esc(byTank ? m.tank : m.mode), m.battles, m.wins, m.losses, m.caps, m.failed,
                             Pct(m.WinRate()), Pct(ci.lo), Pct(ci.hi), m.meanGameTime, m.MeanDamageDealt(),
                             m.MeanDamageTaken(), Ratio(m.DamageRatio()), Ratio(m.HitsPerShot()));
        }
        h += "</table>\n";
    };
    table("Per tank", "tank", s.perTank, true);
    table("Per mode", "mode", s.perMode, false);
    h += "</body>\n</html>\n";
    return h;
}

// Binary mode keeps the line ends as written on every platform. An existing file is replaced, and
// the folder has to exist already, as the stream does not create it. The temporary stream is
// flushed and closed at the end of the statement.
void WriteReport(const std::filesystem::path& file, const Summary& s, const ReportInfo& info) {
    std::ofstream(file, std::ios::binary) << ReportHtml(s, info);
}

}  // namespace sim
