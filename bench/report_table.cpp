/*
 * Works out the report's figures, formats them and prints them as a Markdown table whose last line
 * sums up the goals. The statistics give 0 for an empty list, so a probe without samples still
 * yields a row.
 */
#include "report_table.h"

#include <algorithm>
#include <cstdio>

namespace kazumiru::bench {

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    // The vector is a copy, so sorting leaves the caller's samples in order. For 4, 1, 3, 2 the
    // result is (2 + 3) / 2 = 2.5.
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double maximum(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

double percentile90(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // The index rounds down and stays below the size: 20 samples give index 18, the second
    // largest, and up to 10 samples give the maximum.
    return v[v.size() * 9 / 10];
}

QString fmt(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

QString times(double ratio, int decimals)
{
    return fmt(ratio, decimals) + u"×"_qs;
}

bool printTable(const QString &heading, const std::vector<Row> &rows)
{
    std::printf("%s\n\n", qUtf8Printable(heading));
    std::printf("| figure | measured | bound (same run) | ratio | goal | met |\n");
    std::printf("|---|---|---|---|---|---|\n");
    bool allMet = true;
    for (const Row &r : rows) {
        // An empty optional is not equal to false, so a row without a goal never counts as missed.
        if (r.met == false)
            allMet = false;
        std::printf("| %s | %s | %s | %s | %s | %s |\n", qUtf8Printable(r.figure),
                    qUtf8Printable(r.measured),
                    qUtf8Printable(r.bound.isEmpty() ? u"—"_qs : r.bound),
                    qUtf8Printable(r.ratio.isEmpty() ? u"—"_qs : r.ratio),
                    qUtf8Printable(r.goal.isEmpty() ? u"—"_qs : r.goal),
                    !r.met       ? "—"
                        : *r.met ? "yes"
                                 : "**no**");
    }
    std::printf("\n%s\n", allMet ? "All goals met." : "Some goals missed.");
    return allMet;
}

} // namespace kazumiru::bench
