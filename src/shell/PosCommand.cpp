// The console's "pos": where the viewpoint is, as X Y Z PITCH YAW in the
// map units and degrees that the tool's still takes; with X Y Z, and
// optionally PITCH YAW, it moves there.
#include <cmath>
#include <string>
#include <vector>

#include "common/NumberList.h"
#include "common/Numbers.h"
#include "console/Console.h"
#include "render/MapView.h"
#include "shell/Main.h"

namespace {
// Hundredths, without a minus sign on a value that shows as zero.
double Hundredths(double degrees) {
    const double v = std::round(degrees * 100.0) / 100.0;
    return v == 0 ? 0.0 : v;
}
}  // namespace

void TForm1::PosCommand(const char* argument) {
    Render* r = activeRender;
    if (argument) {
        const std::vector<std::string> words = SplitList(argument, ' ');
        long long pos[3] = {};
        double angles[2] = {};
        bool ok = words.size() == 3 || words.size() == 5;
        for (size_t i = 0; ok && i < 3; ++i) ok = ParseInteger(words[i], -kFarthestMapUnit, kFarthestMapUnit, pos[i]);
        for (size_t i = 3; ok && i < words.size(); ++i) ok = ParseDecimal(words[i], angles[i - 3]);
        if (!ok) {
            ConsolePrintf("pos wants X Y Z in whole map units, then PITCH YAW in degrees if you like\n");
            return;
        }
        MoveToMapPoint(*r, static_cast<double>(pos[0]), static_cast<double>(pos[1]), static_cast<double>(pos[2]));
        if (words.size() == 5) {
            const float roll = r->GetRoll();
            TurnToDegrees(*r, angles[0], angles[1], 0);
            r->SetRoll(roll);
        }
    }
    const MapViewpoint v = MapViewpointOf(*r);
    ConsolePrintf("%lld %lld %lld %.2f %.2f\n", std::llround(v.x), std::llround(v.y), std::llround(v.z),
                  Hundredths(v.pitch), Hundredths(v.yaw));
}
