// The scene traversal: every sector reachable from the camera's through
// two-sided walls, its solid polygons drawn at once, its masked walls and
// sprites queued and drawn far to near after everything opaque.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "map/Map.h"
#include "map/SpritePolys.h"
#include "render/Render.h"

namespace {
float SquaredDistance(double dx, double dz) {
    const float fx = static_cast<float>(dx), fz = static_cast<float>(dz);
    return static_cast<float>(static_cast<double>(fx) * fx + static_cast<double>(fz) * fz);
}

class SceneWalk {
public:
    SceneWalk(Render& render, Map& map) : render_(render), map_(map) {}

    void Collect(int s) {
        render_.DrawPolyList(&map_.solidPolys[s]);
        PolyList& masked = map_.maskedPolys[s];
        if (!masked.Empty() && masked.first->poly.vertexCount > 0) {
            const PolyVertex& v = masked.first->poly.vertices[0];
            const float dx = render_.GetPosX() - v.x;
            const float dz = render_.GetPosZ() - v.z;
            Queue({1, s, SquaredDistance(dx, dz)});
        }
        for (int k = map_.sectorSpriteFirst[s]; k < map_.sectorSpriteFirst[s + 1]; ++k) {
            const int i = map_.sectorSpriteIndex[k];
            TurnSpriteToViewer(map_, i, render_.GetYaw());
            const Sprite& sprite = map_.sprites[i];
            const double dx = render_.GetPosX() - sprite.x / 64.0;
            const double dz = render_.GetPosZ() + sprite.y / 64.0;
            Queue({0, i, SquaredDistance(dx, dz)});
        }
    }

    // Depth first through the walls in increasing order, with an explicit
    // stack so that a long chain of sectors cannot exhaust the call stack.
    int Visit(int start) {
        if (map_.sectorVisited[start]) return 0;
        struct Frame {
            int wall, end;
        };
        std::vector<Frame> stack;
        int count = 0;
        auto enter = [&](int s) {
            Collect(s);
            map_.sectorVisited[s] = 1;
            ++count;
            const Sector& sector = map_.sectors[s];
            stack.push_back({sector.firstWall, sector.firstWall + sector.numWalls});
        };
        enter(start);
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.wall >= top.end) {
                stack.pop_back();
                continue;
            }
            const int other = map_.walls[top.wall++].otherSector;
            if (other >= 0 && other < map_.sectorCount && !map_.sectorVisited[other]) enter(other);
        }
        return count;
    }

private:
    void Queue(const DrawListEntry& entry) {
        // The list grows rather than dropping entries of a crowded scene.
        if (render_.drawCount < static_cast<int32_t>(render_.drawList.size()))
            render_.drawList[render_.drawCount] = entry;
        else
            render_.drawList.push_back(entry);
        ++render_.drawCount;
    }

    Render& render_;
    Map& map_;
};
}  // namespace

int Render::DrawScene(Map* map, int startSector) {
    BeginScene();
    map->sectorVisited.assign(static_cast<size_t>(std::max(map->sectorCount, 0)), 0);
    drawCount = 0;
    SceneWalk walk(*this, *map);
    int drawn;
    // A start sector the map does not have is treated as "no sector".
    if (startSector < 0 || startSector >= map->sectorCount) {
        for (int s = 0; s < map->sectorCount; ++s) walk.Collect(s);
        drawn = map->sectorCount;
    } else {
        drawn = walk.Visit(startSector);
    }

    // Farthest first; a key that is not a number sorts as nearest.
    auto key = [](const DrawListEntry& e) {
        return std::isnan(e.distance) ? -std::numeric_limits<float>::infinity() : e.distance;
    };
    std::stable_sort(drawList.begin(), drawList.begin() + drawCount,
                     [&](const DrawListEntry& a, const DrawListEntry& b) { return key(a) > key(b); });
    for (int n = 0; n < drawCount; ++n) {
        const DrawListEntry& e = drawList[n];
        DrawPolyList(e.kind == 0 ? &map->spritePolys[e.index] : &map->maskedPolys[e.index]);
    }
    EndScene();
    return drawn;
}
