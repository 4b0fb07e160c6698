// Differential test of the SAN resolver (resolver-cli) against two programs
// nobody here wrote: pgn-extract (-Wuci, -F) and chess.js. Every game of the
// historical PGN files, read where they lie, and seeded random games that
// favour castling, en passant, promotion and disambiguation, each resolved
// with white and with black at the bottom. Per ply the coordinate move must
// agree with both and the checked king's square with chess.js; the final
// position with both.
//   node differential.mjs RESOLVER_CLI PGN_EXTRACT HISTORY_DIR [RANDOM_GAMES]
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { Worker, isMainThread, parentPort, workerData } from 'node:worker_threads';
import { availableParallelism } from 'node:os';
// chess.js comes from the engine tests' npm folder (tests/engine).
const { Chess } = await import(new URL('../engine/node_modules/chess.js/dist/esm/chess.js', import.meta.url));

const [resolverCli, pgnExtract, historyDir, randomCount = '1500'] = process.argv.slice(2);
const RandomSeed = 20261227;
const MaxRandomPlies = 160;
// chess.js reads SAN slowly; the historical games are shared among workers.
const Workers = Math.max(1, Math.min(4, availableParallelism() - 1));
const ReportLimit = 20;

// --- The games of a PGN text: their moves as the file writes them, move
// numbers and results removed.
function readGames(text) {
  const games = [];
  let tokens = null;
  for (const raw of text.split(/\r?\n/)) {
    const line = raw.trim();
    if (line.startsWith('[Event ')) {
      if (tokens) games.push(tokens);
      tokens = [];
      continue;
    }
    if (!line || line.startsWith('[') || tokens === null) continue;
    for (let t of line.split(/\s+/)) {
      t = t.replace(/^\d+\.+/, '');
      if (!t || t === '1-0' || t === '0-1' || t === '1/2-1/2' || t === '*') continue;
      tokens.push(t);
    }
  }
  if (tokens) games.push(tokens);
  return games;
}

// --- pgn-extract: coordinate moves (promotion letters lower-cased) and the
// final FEN of every game of the files, in order.
function pgnExtractGames(files) {
  const out = spawnSync(pgnExtract, ['-F', '-Wuci', '-s', '--noresults', '-w', '1000000', ...files],
                        { maxBuffer: 1 << 30, encoding: 'latin1' });
  if (out.status !== 0) throw new Error(`pgn-extract failed: ${out.stderr}`);
  const games = [];
  for (const line of out.stdout.split(/\r?\n/)) {
    if (!line || line.startsWith('[')) continue;
    const m = line.match(/^(.*?)\s*\{ "([^"]+)" \}\s*$/);
    if (!m) throw new Error(`unexpected pgn-extract line: ${line.slice(0, 80)}`);
    games.push({ uci: m[1] ? m[1].split(/\s+/).map((u) => u.toLowerCase()) : [], fen: m[2] });
  }
  return games;
}

// --- chess.js: coordinate move and checked king per ply (space-joined, "-"
// for none), final placement.
function chessJsGame(tokens) {
  const chess = new Chess();
  const uci = [];
  const checks = [];
  for (const token of tokens) {
    let move;
    try {
      move = chess.move(token);
    } catch {
      uci.push('-');
      checks.push('-');
      continue;
    }
    let check = '-';
    if (chess.inCheck()) {
      for (const row of chess.board())
        for (const sq of row)
          if (sq && sq.type === 'k' && sq.color === chess.turn()) check = sq.square;
    }
    uci.push(move.from + move.to + (move.promotion ?? ''));
    checks.push(check);
  }
  return { uci: uci.join(' '), checks: checks.join(' '), placement: chess.fen().split(' ')[0] };
}

async function chessJsGames(games) {
  const size = Math.ceil(games.length / Workers);
  const parts = [];
  for (let w = 0; w < Workers; ++w) {
    const slice = games.slice(w * size, (w + 1) * size);
    parts.push(new Promise((resolvePart, reject) => {
      const worker = new Worker(new URL(import.meta.url), { workerData: slice, argv: [] });
      worker.once('message', (result) => {
        resolvePart(result);
        worker.terminate();
      });
      worker.once('error', reject);
    }));
  }
  return (await Promise.all(parts)).flat();
}

if (!isMainThread) {
  parentPort.postMessage(workerData.map(chessJsGame));
  await new Promise(() => {}); // the main thread ends the worker
}

// --- Seeded random games, favouring the moves a resolver gets wrong.
function mulberry32(seed) {
  return () => {
    seed |= 0; seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// chess.js's internal move list (no SAN per move, which is what makes its
// public list slow); flags: 2 capture, 4 double step, 8 en passant, 16
// promotion, 32 and 64 castling.
function weight(move, moves) {
  if (move.flags & (32 | 64)) return 40;
  if (move.flags & 8) return 40;
  if (move.flags & 16) return 30;
  if (move.piece !== 'p' && move.piece !== 'k'
      && moves.some((m) => m !== move && m.piece === move.piece && m.to === move.to)) return 20; // disambiguated
  if (move.flags & 4) return 4; // chances for en passant
  if (move.flags & 2) return 2;
  return 1;
}

const squareName = (i) => 'abcdefgh'[i & 15] + String(8 - (i >> 4));

function randomGames(count) {
  const random = mulberry32(RandomSeed);
  const games = [];
  for (let g = 0; g < count; ++g) {
    const chess = new Chess();
    const sans = [];
    while (sans.length < MaxRandomPlies) {
      const moves = chess._moves({ legal: true });
      if (moves.length === 0) break;
      const weights = moves.map((m) => weight(m, moves));
      let pick = random() * weights.reduce((a, b) => a + b, 0);
      let chosen = moves[moves.length - 1];
      for (let k = 0; k < moves.length; ++k) {
        pick -= weights[k];
        if (pick < 0) { chosen = moves[k]; break; }
      }
      const played = chess.move({ from: squareName(chosen.from), to: squareName(chosen.to), promotion: chosen.promotion });
      sans.push(played.san);
      if (chess.isInsufficientMaterial() || chess.isThreefoldRepetition()) break;
    }
    games.push(sans);
  }
  return games;
}

function toPgn(games) {
  return games.map((sans, i) => {
    const moves = sans.map((s, k) => (k % 2 === 0 ? `${k / 2 + 1}. ${s}` : s)).join(' ');
    return `[Event "random ${i + 1}"]\n[Result "*"]\n\n${moves} *\n`;
  }).join('\n');
}

// --- The resolver: one answer line per game, streamed.
async function resolve(games, whiteBottom, onAnswer) {
  const child = spawn(resolverCli, [], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = createInterface({ input: child.stdout, crlfDelay: Infinity });
  const writing = (async () => {
    for (const tokens of games) {
      if (!child.stdin.write(JSON.stringify({ moves: tokens.join(' '), whiteBottom }) + '\n'))
        await new Promise((r) => child.stdin.once('drain', r));
    }
    child.stdin.end();
  })();
  let index = 0;
  for await (const line of lines) onAnswer(index++, JSON.parse(line));
  await writing;
  return index;
}

const PieceLetters = ' prnbqkPRNBQK';

function squareOf(id, whiteBottom) {
  const row = Math.ceil(id / 8), column = id - (row - 1) * 8;
  return whiteBottom ? 'abcdefgh'[column - 1] + String(9 - row) : 'hgfedcba'[column - 1] + String(row);
}

function placementOfCodes(codes, whiteBottom) {
  const board = {};
  for (let i = 1; i <= 8; ++i)
    for (let j = 1; j <= 8; ++j)
      if (codes[i - 1][j - 1]) board[squareOf((i - 1) * 8 + j, whiteBottom)] = PieceLetters[codes[i - 1][j - 1]];
  return board;
}

function placementOfFen(placement) {
  const board = {};
  placement.split('/').forEach((rank, r) => {
    let file = 0;
    for (const ch of rank) {
      if (/\d/.test(ch)) file += Number(ch);
      else board['abcdefgh'[file++] + String(8 - r)] = ch;
    }
  });
  return board;
}

const same = (a, b) => JSON.stringify(Object.entries(a).sort()) === JSON.stringify(Object.entries(b).sort());

let differences = 0;
function report(text) {
  if (++differences <= ReportLimit) console.log(text);
}

async function compare(label, games, extracted) {
  if (extracted.length !== games.length)
    report(`${label}: pgn-extract gave ${extracted.length} games for ${games.length}`);
  const reference = await chessJsGames(games);
  let plies = 0;
  for (const whiteBottom of [true, false]) {
    await resolve(games, whiteBottom, (i, answer) => {
      const where = `${label} game ${i + 1} (${whiteBottom ? 'white' : 'black'} at the bottom)`;
      if (answer.error) { report(`${where}: ${answer.error}`); return; }
      const js = reference[i];
      const pe = extracted[i] ?? { uci: [], fen: '' };
      if (answer.uci.length !== games[i].length) report(`${where}: ${answer.uci.length} plies for ${games[i].length} tokens`);
      const jsUci = js.uci ? js.uci.split(' ') : [];
      const jsChecks = js.checks ? js.checks.split(' ') : [];
      answer.uci.forEach((uci, k) => {
        ++plies;
        const jsMove = jsUci[k] === '-' ? '' : jsUci[k];
        if (uci !== jsMove || uci !== pe.uci[k])
          report(`${where} ply ${k + 1} ${games[i][k]}: resolver ${uci}, chess.js ${jsMove}, pgn-extract ${pe.uci[k]}`);
        const id = answer.plies[k].checkLocationId ?? 0;
        const check = id > 0 ? squareOf(id, whiteBottom) : '-';
        if (check !== jsChecks[k])
          report(`${where} ply ${k + 1} ${games[i][k]}: checked king resolver "${check}", chess.js "${jsChecks[k]}"`);
      });
      const final = placementOfCodes(answer.codes, whiteBottom);
      if (!same(final, placementOfFen(js.placement)) || !same(final, placementOfFen(pe.fen.split(' ')[0])))
        report(`${where}: final position differs (chess.js ${js.placement}, pgn-extract ${pe.fen})`);
    });
  }
  console.log(`${label}: ${games.length} games, ${plies} plies resolved and compared`);
}

const files = readdirSync(historyDir).filter((f) => f.endsWith('.pgn')).sort().map((f) => join(historyDir, f));
const history = files.flatMap((f) => readGames(readFileSync(f, 'latin1')));
await compare('history', history, pgnExtractGames(files));

const random = randomGames(Number(randomCount));
const dir = mkdtempSync(join(tmpdir(), 'resolver-differential-'));
try {
  const pgn = join(dir, 'random.pgn');
  writeFileSync(pgn, toPgn(random));
  await compare('random', random, pgnExtractGames([pgn]));
} finally {
  rmSync(dir, { recursive: true, force: true });
}

// A move naming the origin's whole square resolves nothing; the next token
// is the other side's.
await resolve([['e4', 'e5', 'Qh5', 'Nc6', 'Qh5f7', 'Nf6']], true, (i, answer) => {
  if (answer.uci[4] !== '' || answer.uci[5] !== 'g8f6')
    report(`crafted Qh5f7: resolver gave ${JSON.stringify(answer.uci)}`);
});

console.log(differences === 0 ? 'no differences' : `${differences} differences`);
process.exit(differences === 0 ? 0 : 1);
