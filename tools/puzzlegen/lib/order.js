'use strict';
// Puts the selected puzzles in serving order: inside each theme the easier
// ones first, and the mix of themes moving from short mates to long ones
// along the table, with seeded jitter for variety.
const { Chess, play } = require('./board');

// Share of the table each theme's puzzles spread over, as a density over the
// table position p in [0, 1].
const THEME_DENSITY = {
  mateIn1: (p) => 0.08 + (1 - p) ** 2,
  mateIn2: (p) => 1.3 - 0.6 * p,
  mateIn3: (p) => 0.12 + 1.2 * p,
  mateIn4: (p) => 0.02 + p ** 2,
};
const GRID = 2000;
const JITTER = 0.015;

// A rough difficulty inside one theme: quiet first moves are hardest to see,
// checking captures easiest; many legal moves make the search wider.
function roughDifficulty(p) {
  const g = new Chess(p.fen);
  const ms = p.moves.split(' ');
  play(g, ms[0]);
  const width = g.moves().length;
  const first = play(g, ms[1]);
  const check = g.inCheck();
  const capture = Boolean(first.captured);
  const kind = check && capture ? 0 : check ? 0.35 : capture ? 0.5 : 1;
  return kind + 0.4 * Math.min(1, width / 45);
}

function inverseCdf(density) {
  const cum = [0];
  for (let i = 0; i < GRID; i++) cum.push(cum[i] + density((i + 0.5) / GRID));
  const total = cum[GRID];
  return (q) => {
    const x = q * total;
    let lo = 0; let hi = GRID;
    while (hi - lo > 1) { const mid = (lo + hi) >> 1; if (cum[mid] <= x) lo = mid; else hi = mid; }
    return (lo + (x - cum[lo]) / (cum[lo + 1] - cum[lo])) / GRID;
  };
}

function orderPuzzles(byTheme, rng) {
  const placed = [];
  for (const [theme, list] of Object.entries(byTheme)) {
    const inv = inverseCdf(THEME_DENSITY[theme]);
    const ranked = list.map((p) => ({ p, d: roughDifficulty(p) + rng.next() * 0.6 }))
      .sort((a, b) => a.d - b.d);
    ranked.forEach((r, j) => placed.push({ p: r.p, u: inv((j + 0.5) / ranked.length) + (rng.next() - 0.5) * JITTER }));
  }
  placed.sort((a, b) => a.u - b.u);
  return placed.map((x) => x.p);
}

module.exports = { orderPuzzles };
