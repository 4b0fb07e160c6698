'use strict';
// Finds setup moves in a game: a move after which the side to move has a
// forced mate. Self-play games are made here; historical games are replayed.
const { Chess, play, lan } = require('./board');
const { makeRng } = require('./rng');
const { extractLine, MAX_MATE } = require('./mateline');
const { MATE_BASE } = require('./uci');
const { certify } = require('./certify');

const CERTIFY_NOW_MAX = 3;

// Generator version, kept with every result: a seed replays the same game
// only under the same version. 1: every position searched at DETECT_DEPTH,
// 4 lines weighed; 2: a shallow search first, 6 lines weighed.
const GENERATOR_VERSION = 2;
const DETECT_DEPTH = 8;
const PREFILTER_DEPTH = 5;
// below this edge (centipawns, for the side to move) a forced mate is not
// looked for; nearly every mate within four moves scores above it
const PREFILTER_MARGIN = 700;
const PLAY_LINES = 6;
const MAX_PLIES = 220;
const MAX_HALFMOVE_CLOCK = 60; // keeps mate lines far from the 50-move rule
const HISTORY_TAIL_PLIES = 30;

// Plays one seeded self-play game; calls onPly(game, lastMove) after each ply.
function gameParams(rng) {
  const side = () => ({
    depth: rng.int(1, 6),
    temperature: Math.round(rng.range(10, 150)),
    blunder: Math.round(rng.range(0, 0.08) * 1000) / 1000,
  });
  return { w: side(), b: side() };
}

function openingFor(rng, openings) {
  const game = new Chess();
  let book = null;
  if (openings.length && rng.next() < 0.6) {
    const o = rng.pick(openings);
    const n = rng.int(4, Math.min(16, o.sans.length));
    for (let i = 0; i < n; i++) {
      try { game.move(o.sans[i]); } catch { break; }
    }
    book = { ref: o.ref, plies: game.history().length };
  } else {
    const n = rng.int(2, 6);
    for (let i = 0; i < n && !game.isGameOver(); i++) game.move(rng.pick(game.moves()));
    book = { ref: 'random', plies: game.history().length };
  }
  return { game, book };
}

// Chooses among the engine's lines like a weaker player: softmax over the
// score gaps, and now and then any legal move.
function chooseMove(rng, game, lines, side) {
  if (rng.next() < side.blunder || !lines.length) return lan(rng.pick(game.moves({ verbose: true })));
  const top = lines[0].value;
  const w = lines.map((l) => Math.exp(-Math.min(top - l.value, 2000) / side.temperature));
  let x = rng.next() * w.reduce((a, b) => a + b, 0);
  for (let i = 0; i < lines.length; i++) { x -= w[i]; if (x <= 0) return lines[i].pv[0]; }
  return lines[0].pv[0];
}

// Extracts a puzzle from the current position, whose last move is the setup
// move, when detection saw a forced mate for the side to move. Returns
// whether a puzzle was emitted.
async function tryPosition(engine, game, setup, detect, meta, emit, stats) {
  const top = detect.lines[0];
  if (!top || !(top.score.mate > 0) || top.score.mate > MAX_MATE) return false;
  const fenAfter = game.fen();
  if (+fenAfter.split(' ')[4] > MAX_HALFMOVE_CLOCK) { stats.reject.clock = (stats.reject.clock || 0) + 1; return false; }
  stats.candidates++;
  const res = await extractLine(engine, fenAfter, top.score.mate);
  if (res.reject) { stats.reject[res.reject] = (stats.reject[res.reject] || 0) + 1; return false; }
  const moves = [lan(setup), ...res.moves];
  // long mates are proven later, only for the rows picked
  const certified = res.k <= CERTIFY_NOW_MAX;
  if (certified) {
    const c = certify(setup.before, moves);
    if (c.faults.length) {
      const why = 'exact-' + c.faults[0].split(':')[0];
      stats.reject[why] = (stats.reject[why] || 0) + 1;
      return false;
    }
  }
  stats.puzzles++;
  emit({
    fen: setup.before,
    moves: moves.join(' '),
    certified,
    theme: `mateIn${res.k}`,
    k: res.k,
    ...meta,
  });
  return true;
}

function isLost(value) { return value !== null && value < -(MATE_BASE - 1000); }

const LOST_PLIES_TO_STOP = 8;

// One seeded self-play game. At every ply where the mover is not already
// being mated, the moves the weak player weighed (its MultiPV lines) are
// tried as setup moves: the one played first, then the others; one puzzle
// per position at most.
// A deep search only where the shallow one sees a big edge for the side to
// move: a mate within four moves shows up as one.
async function detectAt(engine, fen) {
  const quick = await engine.search(fen, [], `depth ${PREFILTER_DEPTH}`, 1);
  const v = quick.lines[0] ? quick.lines[0].value : 0;
  if (v < PREFILTER_MARGIN) return quick;
  return engine.search(fen, [], `depth ${DETECT_DEPTH}`, 1);
}

async function selfPlayGame(engine, seed, openings, emit, stats) {
  const rng = makeRng(seed);
  const params = gameParams(rng);
  const { game, book } = openingFor(rng, openings);
  await engine.newGame();
  let detect = await detectAt(engine, game.fen());
  let lostPlies = 0;
  let ply = book.plies;
  while (!game.isGameOver() && ply < MAX_PLIES && lostPlies < LOST_PLIES_TO_STOP) {
    const fen = game.fen();
    const value = detect.lines[0] ? detect.lines[0].value : null;
    lostPlies = isLost(value) || (value !== null && -value < -(MATE_BASE - 1000)) ? lostPlies + 1 : 0;
    const side = params[game.turn()];
    const playRes = await engine.search(fen, [], `depth ${side.depth}`, PLAY_LINES);
    const mv = chooseMove(rng, game, playRes.lines, side);
    const tried = [mv, ...playRes.lines.map((l) => l.pv[0]).filter((m) => m !== mv)];
    let nextDetect = null;
    let found = false;
    for (const [rank, m] of tried.entries()) {
      const setup = play(game, m);
      if (!setup) throw new Error(`engine move ${m} illegal in ${fen}`);
      const d = await detectAt(engine, game.fen());
      if (m === mv) nextDetect = d;
      if (!found && !isLost(value) && !game.isGameOver()) {
        found = await tryPosition(engine, game, setup, d, { source: 'selfplay', seed, ply, played: m === mv, rank, params, book }, emit, stats);
      }
      game.undo();
      if (found && m !== mv) break;
      if (found && m === mv) break;
    }
    play(game, mv);
    ply++;
    detect = nextDetect || await detectAt(engine, game.fen());
  }
  stats.games++;
}

// Replays a historical game and looks at the positions near its end.
async function historyGame(engine, g, ref, emit, stats) {
  const game = new Chess();
  for (const san of g.sans) {
    try { game.move(san); } catch { break; }
  }
  const all = game.history({ verbose: true });
  const from = Math.max(1, all.length - HISTORY_TAIL_PLIES);
  const replay = new Chess(all[from - 1] ? all[from - 1].before : undefined);
  await engine.newGame();
  let prevDetect = await detectAt(engine, replay.fen());
  for (let i = from - 1; i < all.length; i++) {
    const setup = replay.move(all[i]);
    if (replay.isGameOver()) break;
    const detect = await detectAt(engine, replay.fen());
    const prevValue = prevDetect.lines[0] ? prevDetect.lines[0].value : null;
    if (!isLost(prevValue)) await tryPosition(engine, replay, setup, detect, { source: 'history', ref, ply: i + 1 }, emit, stats);
    prevDetect = detect;
  }
  stats.games++;
}

module.exports = { selfPlayGame, historyGame, DETECT_DEPTH, GENERATOR_VERSION };
