// Cutting a floor or ceiling outline into pieces that can each be drawn as a
// triangle fan from their first point.
#pragma once

#include <cstdint>
#include <vector>

struct OutlinePoint {
    float x = 0, y = 0;  // map units
};

struct Outline {
    std::vector<OutlinePoint> points;
    int32_t Count() const { return static_cast<int32_t>(points.size()); }
};

// Piece 0 is the outline being cut; the cut-off pieces follow in the order
// they were cut.
struct OutlineSet {
    std::vector<Outline> pieces;
    int32_t PieceCount() const { return static_cast<int32_t>(pieces.size()); }
};

// The outline's area, positive when it runs counter-clockwise in map x and y.
double SignedArea(const Outline& outline);

// True when a fan triangle of the piece is wound against a loop of signed
// area `loopArea` it was cut from (or, for a loop that encloses no area,
// has any area at all): such a piece draws folded over.
bool PieceFolds(const Outline& piece, double loopArea);
// True when some piece of the set folds over (PieceFolds).
bool PiecesFold(const OutlineSet& set, const Outline& loop);

// Even-odd test of a point against the outline, in single precision.
bool PointInOutline(const Outline& outline, float x, float y);

// How a diagonal is tested. Rounded: in single precision, with small
// margins at the ends of the segment and of the edges, as designed for
// loops of up to kRoundedTestUpTo points. Longer loops have long thin
// triangles whose crossings single precision misjudges, which leaves the
// cut folded or stuck; they are tested exactly: the segment is blocked when
// an edge crosses it or a point lies on it between its ends, and the
// midpoint's even-odd test decides by the side of each edge it lies on
// (exact for whole-numbered coordinates below 2^25 in magnitude, as map
// points are). A loop keeps its test while it is cut, however short its
// rest becomes.
enum class DiagonalTest { Rounded, Exact };
constexpr int kRoundedTestUpTo = 100;
DiagonalTest TestFor(const Outline& loop);

// True when the segment from point a to point i cannot serve as a fan
// diagonal: its midpoint lies outside, or it crosses an edge. The second
// form tests as TestFor(outline) says.
bool DiagonalBlocked(const Outline& outline, int a, int i, DiagonalTest test);
bool DiagonalBlocked(const Outline& outline, int a, int i);

enum class CutResult {
    Fans,          // every piece is a fan from its first point
    TriesRanOut,   // no start point worked: piece 0 is drawn as one fan anyway
    BudgetRanOut,  // the work budget ran out first; likewise
};

// How the diagonal tests of DecomposeOutline find the edges that decide
// them: every edge of the piece, or an index (the same answers at a cost
// that grows slowly with the point count): for rounded tests the edges by
// place and direction, for exact tests a tree of boxes over runs of the
// outline's points. Auto indexes long outlines only.
enum class DiagonalSearch { Auto, EveryEdge, Indexed };

// Cuts piece 0 of a set holding just that piece. *budget (when given)
// counts the work of the diagonal tests down: every edge a test looks at,
// and through the index every cell, list entry or tree node as well. When a test
// leaves it below zero the cutting stops before using that test, as it
// does when no start point works: piece 0 keeps its remaining points,
// rotated to the last start, as one fan.
CutResult DecomposeOutline(OutlineSet& set, int64_t* budget = nullptr,
                            DiagonalSearch search = DiagonalSearch::Auto);
// The same with the given test instead of TestFor(piece 0).
CutResult DecomposeOutline(OutlineSet& set, int64_t* budget, DiagonalSearch search, DiagonalTest test);
