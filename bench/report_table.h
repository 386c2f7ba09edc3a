#pragma once

// The report's table: one row per figure with its bound from the same run, printed as
// Markdown, and the few statistics the rows are made of.
#include <QString>

#include <optional>
#include <vector>

namespace kazumiru::bench {

struct Row
{
    QString figure, measured, bound, ratio, goal;
    std::optional<bool> met; // none: no goal
};

double median(std::vector<double> v);
double maximum(const std::vector<double> &v);
double percentile90(std::vector<double> v);

QString fmt(double v, int decimals);
QString times(double ratio, int decimals = 2); // "1.23×"

// Prints the heading line and the table on standard output; true when every goal is met.
bool printTable(const QString &heading, const std::vector<Row> &rows);

} // namespace kazumiru::bench
