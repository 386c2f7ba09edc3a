// Typesetting a pair and painting it onto the panel at scale 1, as a run shows each problem.
#include "notation/typesetter.h"
#include "platform/qt/panel_renderer.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace kazumiru;

// Each iteration typesets the pair afresh and then paints it, so a result is the sum of both costs
// and nothing is reused between rounds.
void paintPair(benchmark::State &state, const std::u16string &question,
               const std::u16string &answer, LineKind kind)
{
    for (auto _ : state) {
        const DisplayValue display
            = kazumiru::typesetPair({question, kind}, ShownLine {answer, kind});
        // The pixels are handed to DoNotOptimize so that the compiler can't drop the painting as
        // unused work.
        const QImage image = render::renderPanel(render::sceneFor(display, true), {977, 441});
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK_CAPTURE(paintPair, text, std::u16string(u"中学１年　正負の数"),
                  std::u16string(u"加法・減法・乗法・除法"), LineKind::WideText);
BENCHMARK_CAPTURE(paintPair, plain, std::u16string(u"3x+5=20"), std::u16string(u"x=5"),
                  LineKind::Notation);
BENCHMARK_CAPTURE(paintPair, exponents, std::u16string(u"(a+b)^2-x^12"),
                  std::u16string(u"a^2+2ab+b^2-x^12"), LineKind::Notation);
BENCHMARK_CAPTURE(paintPair, fractions, std::u16string(u"[2/3]+[5/6]"), std::u16string(u"1[1/2]"),
                  LineKind::Notation);
BENCHMARK_CAPTURE(paintPair, roots, std::u16string(u"r[8/9]+r2:x^2"), std::u16string(u"[2r2:/3]"),
                  LineKind::Notation);

} // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, which picks its platform plugin while being
    // constructed. It replaces whatever value the caller had set, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Runs after Qt has taken its own options out of argc and argv, leaving the rest for the
    // benchmark library.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
