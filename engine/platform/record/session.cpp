// The recording or replay under way: its state, begun afresh for each.
#include "engine/platform/record/session.h"

DemoSession demo_session;

namespace {

unsigned sessions_started = 0;

}  // namespace

void demo_session_reset(const DemoSnapshotSizes& sizes) {
    const DemoMode mode = demo_session.mode;
    demo_session = DemoSession{};
    demo_session.mode = mode;
    demo_session.sizes = sizes;
    ++sessions_started;
}

unsigned plat_demo_sessions() { return sessions_started; }

DemoMode plat_demo_mode() { return demo_session.mode; }
