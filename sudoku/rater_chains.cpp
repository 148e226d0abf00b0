// The chains over candidates ("the digit d in cell c"): a candidate that is true makes its
// weak partners false (the cell's other digits, the digit in the cell's peers); one that
// is false makes its strong partner true (the cell's other digit when it has two, the
// digit's other place in a unit that has two). Following these from an assumption gives the
// X-chains, XY-chains and alternating chains (a candidate whose truth implies its own
// falsehood, cycles included: every elimination of a cycle has such a chain), the
// contradiction chains and the cell and unit forcing chains.
#include <cstring>
#include <memory>
#include <vector>

#include "sudoku/candidate_grid.h"

namespace rating {

namespace {

constexpr int kNodes = 729;
constexpr int kStates = 2 * kNodes;  // state = node * 2 + (1 when true)
constexpr uint8_t kUnseen = 0xFF;
constexpr int kMaxDepth = 40;

// At most 20 peers and 8 other digits follow from a true candidate, at most one other
// digit and three other places from a false one.
constexpr int kMaxLinks = 28;

struct LinkList {
    uint16_t to[kMaxLinks];
    uint8_t count = 0;

    void push_back(uint16_t state) { to[count++] = state; }
    const uint16_t* begin() const { return to; }
    const uint16_t* end() const { return to + count; }
};

struct LinkGraph {
    // links[state]: the states that follow from state.
    LinkList links[kStates];

    void Build(const CandidateGrid& g, Technique kind)
    {
        for (LinkList& list : links) list.count = 0;
        const DigitPlaces dp(g);
        const bool oneDigit = kind == Technique::kXChain;
        const bool pairsOnly = kind == Technique::kXYChain;
        for (int c = 0; c < 81; ++c)
            for (unsigned ds = g.candidates[c]; ds; ds &= ds - 1) {
                const int d = std::countr_zero(ds);
                const int node = c * 9 + d;
                LinkList& on = links[node * 2 + 1];
                LinkList& off = links[node * 2];
                for (uint8_t p : kUnits.peers[c])
                    if (g.candidates[p] & (1u << d)) on.push_back(static_cast<uint16_t>((p * 9 + d) * 2));
                if (!oneDigit)
                    for (unsigned es = g.candidates[c] & ~(1u << d); es; es &= es - 1)
                        on.push_back(static_cast<uint16_t>((c * 9 + std::countr_zero(es)) * 2));
                if (!oneDigit && PopCount(g.candidates[c]) == 2) {
                    const int e = std::countr_zero(g.candidates[c] & ~(1u << d));
                    off.push_back(static_cast<uint16_t>((c * 9 + e) * 2 + 1));
                }
                if (pairsOnly) continue;
                for (int kind2 = 0; kind2 < 3; ++kind2) {
                    const int u = kUnits.unitsOf[c][kind2];
                    const unsigned m = dp.places[d][u];
                    if (PopCount(m) != 2) continue;
                    const unsigned other = m & ~(1u << kUnits.placeIn[c][kind2]);
                    const int q = kUnits.cells[u][std::countr_zero(other)];
                    off.push_back(static_cast<uint16_t>((q * 9 + d) * 2 + 1));
                }
            }
    }
};

// Breadth first from one state: the distance of every state it implies, within limit.
struct Reach {
    uint8_t dist[kStates];
    uint16_t parent[kStates];
    uint16_t queue[kStates];

    int tail = 0;  // queue[0, tail): every state reached

    // Stops early when stop is reached (returns its distance), else kUnseen.
    int Run(const LinkGraph& graph, int start, int limit, int stop = -1)
    {
        std::memset(dist, kUnseen, sizeof dist);
        int head = 0;
        tail = 0;
        dist[start] = 0;
        queue[tail++] = static_cast<uint16_t>(start);
        while (head < tail) {
            const int s = queue[head++];
            if (dist[s] >= limit) break;
            for (uint16_t t : graph.links[s]) {
                if (dist[t] != kUnseen) continue;
                dist[t] = static_cast<uint8_t>(dist[s] + 1);
                parent[t] = static_cast<uint16_t>(s);
                if (t == stop) return dist[t];
                queue[tail++] = t;
            }
        }
        return kUnseen;
    }

    CellSet PathCells(int start, int end) const
    {
        CellSet cells = CellBit(start / 2 / 9);
        for (int s = end; s != start && dist[s] != kUnseen; s = parent[s]) cells |= CellBit(s / 2 / 9);
        return cells;
    }
};

// The node set of a cell or of a digit's places in a unit, for the forcing chains.
int CellNodes(const CandidateGrid& g, int c, int* nodes)
{
    int n = 0;
    for (unsigned ds = g.candidates[c]; ds; ds &= ds - 1) nodes[n++] = c * 9 + std::countr_zero(ds);
    return n;
}

// A contradiction among the states reached: a candidate both true and false, a cell with
// every digit false, a unit with every place of a digit false. Returns the depth at which it
// shows, or kUnseen.
int Contradiction(const CandidateGrid& g, const DigitPlaces& dp, const Reach& r)
{
    int best = kUnseen;
    uint32_t cellsSeen[3] = {}, unitsSeen[9] = {};
    for (int i = 0; i < r.tail; ++i) {
        const int s = r.queue[i];
        if (s & 1) {
            if (r.dist[s - 1] != kUnseen)
                best = std::min(best, static_cast<int>(std::max(r.dist[s], r.dist[s - 1])));
            continue;
        }
        // A false candidate: does its cell, or one of its units, have no digit left?
        const int node = s / 2, c = node / 9, d = node % 9;
        if (!(cellsSeen[c / 32] & (1u << c % 32))) {
            cellsSeen[c / 32] |= 1u << c % 32;
            int worst = 0;
            for (unsigned ds = g.candidates[c]; ds && worst != kUnseen; ds &= ds - 1)
                worst = std::max(worst, static_cast<int>(r.dist[(c * 9 + std::countr_zero(ds)) * 2]));
            best = std::min(best, worst);
        }
        for (int kind = 0; kind < 3; ++kind) {
            const int u = kUnits.unitsOf[c][kind];
            if (unitsSeen[d] & (1u << u)) continue;
            unitsSeen[d] |= 1u << u;
            int worst = 0;
            for (unsigned m = dp.places[d][u]; m && worst != kUnseen; m &= m - 1)
                worst = std::max(
                    worst, static_cast<int>(r.dist[(kUnits.cells[u][std::countr_zero(m)] * 9 + d) * 2]));
            best = std::min(best, worst);
        }
    }
    return best;
}

bool Apply(CandidateGrid& g, int node, bool truth)
{
    const int c = node / 9, d = node % 9;
    if (truth) return g.Eliminate(c, static_cast<uint16_t>(g.candidates[c] & ~(1u << d)));
    return g.Eliminate(c, static_cast<uint16_t>(1u << d));
}

// A candidate whose truth implies its falsehood (or the other way round), shortest first.
// One graph and one search a thread, made on first use and shared by the chain techniques
// below, none of which calls another. In static thread-local storage they would be laid out
// and cleared for every thread of every program that links the library (the game's GL and
// audio threads among them), rating or not.
struct ChainScratch {
    LinkGraph graph;
    Reach reach;
};

ChainScratch& Scratch()
{
    static thread_local std::unique_ptr<ChainScratch> scratch;
    if (!scratch) scratch = std::make_unique<ChainScratch>();
    return *scratch;
}

bool SelfChain(CandidateGrid& g, Technique kind)
{
    ChainScratch& scratch = Scratch();
    LinkGraph& graph = scratch.graph;
    graph.Build(g, kind);
    Reach& reach = scratch.reach;
    int best = kUnseen, bestState = -1;
    CellSet bestCells = 0;
    for (int node = 0; node < kNodes; ++node) {
        if (!(g.candidates[node / 9] & (1u << node % 9))) continue;
        for (int truth = 1; truth >= (kind == Technique::kXChain ? 1 : 0); --truth) {
            const int start = node * 2 + truth, stop = node * 2 + (1 - truth);
            const int limit = std::min(best - 1, kMaxDepth);
            if (limit <= 0) continue;
            const int d = reach.Run(graph, start, limit, stop);
            if (d != kUnseen && d < best) {
                best = d;
                bestState = start;
                bestCells = reach.PathCells(start, stop);
            }
        }
    }
    if (bestState < 0) return false;
    g.pattern = bestCells;
    g.stepValue += LengthPenalty(best - 1);
    return Apply(g, bestState / 2, (bestState & 1) == 0);
}

// Assumptions that lead to a contradiction: the assumption is wrong.
bool ContradictionChain(CandidateGrid& g)
{
    ChainScratch& scratch = Scratch();
    LinkGraph& graph = scratch.graph;
    graph.Build(g, Technique::kAlternatingChain);
    const DigitPlaces dp(g);
    Reach& reach = scratch.reach;
    int best = kUnseen, bestState = -1;
    for (int node = 0; node < kNodes; ++node) {
        if (!(g.candidates[node / 9] & (1u << node % 9))) continue;
        for (int truth = 1; truth >= 0; --truth) {
            reach.Run(graph, node * 2 + truth, std::min(best - 1, kMaxDepth));
            const int d = Contradiction(g, dp, reach);
            if (d < best) best = d, bestState = node * 2 + truth;
        }
    }
    if (bestState < 0) return false;
    g.pattern = CellBit(bestState / 2 / 9);
    g.stepValue += LengthPenalty(best);
    return Apply(g, bestState / 2, (bestState & 1) == 0);
}

// Every candidate of a cell, or every place of a digit in a unit, implies the same.
bool ForcingChain(CandidateGrid& g, Technique kind)
{
    ChainScratch& scratch = Scratch();
    LinkGraph& graph = scratch.graph;
    graph.Build(g, Technique::kAlternatingChain);
    std::vector<uint8_t> dist(static_cast<size_t>(kNodes) * kStates, 0);
    std::vector<bool> done(kNodes, false);
    Reach& reach = scratch.reach;
    auto distances = [&](int node) -> const uint8_t* {
        uint8_t* row = &dist[static_cast<size_t>(node) * kStates];
        if (!done[node]) {
            reach.Run(graph, node * 2 + 1, kMaxDepth);
            std::memcpy(row, reach.dist, kStates);
            done[node] = true;
        }
        return row;
    };
    int best = kUnseen, bestState = -1;
    CellSet bestSet = 0;
    const DigitPlaces dp(g);
    const int groups = kind == Technique::kCellForcingChain ? 81 : 9 * 27;
    for (int i = 0; i < groups; ++i) {
        int nodes[9], n = 0;
        if (kind == Technique::kCellForcingChain) {
            n = CellNodes(g, i, nodes);
        } else {
            const int d = i / 27, u = i % 27;
            for (unsigned m = dp.places[d][u]; m; m &= m - 1)
                nodes[n++] = kUnits.cells[u][std::countr_zero(m)] * 9 + d;
        }
        if (n < 2 || n > 4) continue;
        const uint8_t* rows[9];
        for (int k = 0; k < n; ++k) rows[k] = distances(nodes[k]);
        for (int s = 0; s < kStates; ++s) {
            const int node = s / 2;
            if (!(g.candidates[node / 9] & (1u << node % 9))) continue;
            int worst = 0;
            for (int k = 0; k < n && worst != kUnseen; ++k)
                worst = std::max(worst, static_cast<int>(rows[k][s]));
            if (worst == kUnseen || worst == 0 || worst >= best) continue;
            // Only conclusions that change the board.
            CandidateGrid probe = g;
            if (!Apply(probe, node, (s & 1) == 1)) continue;
            best = worst;
            bestState = s;
            bestSet = 0;
            for (int k = 0; k < n; ++k) bestSet |= CellBit(nodes[k] / 9);
        }
    }
    if (bestState < 0) return false;
    g.pattern = bestSet;
    g.stepValue += LengthPenalty(best);
    return Apply(g, bestState / 2, (bestState & 1) == 1);
}

}  // namespace

bool Chain(CandidateGrid& g, Technique kind)
{
    switch (kind) {
        case Technique::kXChain:
        case Technique::kXYChain:
        case Technique::kAlternatingChain:
            return SelfChain(g, kind);
        case Technique::kContradictionChain:
            return ContradictionChain(g);
        default:
            return ForcingChain(g, kind);
    }
}

}  // namespace rating
