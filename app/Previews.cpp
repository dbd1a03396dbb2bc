/*
 * Brings the preview images up to date with the art, or with check set only tells how far behind
 * they are. UpdatePreviews does the work and returns a report, which is printed here: findings on
 * stdout, refusals and failures on stderr. The exit status is 0 only if nothing failed, the output
 * was written and, under check, nothing is behind.
 */
#include <iostream>

#include "app/Commands.h"
#include "tools/Output.h"
#include "platform/sdl/Previews.h"

namespace pw {

int RunPreviews(const PreviewOptions& options) {
    const PreviewReport report = UpdatePreviews(options.common.assets, !options.check);
    if (!report.refused.empty()) {
        std::cerr << "partywalk previews: " << options.common.assets << "/" << report.refused
                  << "; nothing was changed\n";
        return 1;
    }
    StandardOutput out;
    const char* missing = options.check ? "missing: " : "written: ";
    const char* damaged = options.check ? "damaged: " : "rewritten: ";
    const char* stale = options.check ? "stale: " : "removed: ";
    for (const std::string& p : report.missing) out.stream() << missing << p << '\n';
    for (const std::string& p : report.damaged) out.stream() << damaged << p << '\n';
    for (const std::string& p : report.stale) out.stream() << stale << p << '\n';
    const bool behind = !report.missing.empty() || !report.damaged.empty() || !report.stale.empty();
    // When writing, the missing and damaged previews have just been made and count as current: 10
    // current, 2 missing and 1 damaged print 13. Under check nothing is added.
    if (options.check && behind)
        out.stream() << "the previews are behind the art: `partywalk previews` writes them\n";
    else if (report.failed.empty())
        out.stream() << report.current + (options.check ? 0 : report.missing.size() + report.damaged.size())
                     << " previews current\n";
    for (const std::string& f : report.failed) std::cerr << "partywalk previews: " << f << '\n';
    if (!out.Finish("partywalk previews")) return 1;
    return report.failed.empty() && !(options.check && behind) ? 0 : 1;
}

}  // namespace pw
