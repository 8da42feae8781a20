/*
 * Turns the two viewpoint option strings into numbers, position first, and stops at the first bad
 * value; a bad --angles can therefore return false with hasPos already set.
 */
#include "shell/StartView.h"

#include "common/NumberList.h"
#include "render/MapView.h"

bool ParseStartView(const std::string& pos, const std::string& angles, StartView& view, std::string& error) {
    if (!pos.empty()) {
        // The same limit holds in both directions from zero.
        if (!ParseIntegerList(pos, ',', 3, -kFarthestMapUnit, kFarthestMapUnit, view.pos)) {
            error = "option --pos wants X,Y,Z in whole map units";
            return false;
        }
        view.hasPos = true;
    }
    if (!angles.empty()) {
        if (!ParseDecimalList(angles, ',', 3, view.angles)) {
            error = "option --angles wants PITCH,YAW,ROLL in degrees";
            return false;
        }
        view.hasAngles = true;
    }
    return true;
}
