#pragma once

// Starts the probes in the work folder with a given environment (offscreen, or the display of
// an X server the caller holds) and collects what they report.
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace kazumiru::bench {

// What a start-up probe reports, measured from just before its exec.
struct FirstFrame
{
    double ms = 0; // to the first painted and flushed frame
    double frameRssKiB = 0; // peak resident set at that frame
    double peakRssKiB = 0; // peak resident set when the probe ends
};

class ProbeRunner
{
public:
    ProbeRunner(QString binFolder, QString workFolder, QProcessEnvironment environment);

    // The same runner with one more variable set for its probes.
    ProbeRunner with(const QString &name, const QString &value) const;

    // Spawns the probe by hand, so that the time before exec is known to the nanosecond.
    std::optional<FirstFrame> firstFrame(const QString &probe, const QStringList &args) const;

    // A probe that prints one JSON document; none when it fails, times out or prints no JSON.
    std::optional<QJsonDocument> json(const QString &probe, const QStringList &args,
                                      int timeoutS) const;

private:
    QString bin, work;
    QProcessEnvironment env;
};

} // namespace kazumiru::bench
