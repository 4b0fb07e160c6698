'use strict';
// Minimal UCI client for one Stockfish process: one search at a time.
const { spawn } = require('child_process');

const DEFAULT_ENGINE = '/usr/games/stockfish';
const MATE_BASE = 100000;

// Converts a UCI score to one number: mate in k for the side to move is
// MATE_BASE - k, being mated in k is -(MATE_BASE - k).
function scoreValue(s) {
  if (s.mate !== undefined) return s.mate > 0 ? MATE_BASE - s.mate : -(MATE_BASE + s.mate);
  return s.cp;
}

class Engine {
  constructor(path = process.env.STOCKFISH || DEFAULT_ENGINE) {
    this.path = path;
    this.proc = spawn(path, [], { stdio: ['pipe', 'pipe', 'ignore'] });
    this.buf = '';
    this.waiters = [];
    this.lines = [];
    this.proc.stdout.setEncoding('utf8');
    this.proc.stdout.on('data', (d) => this.onData(d));
    this.exited = new Promise((res) => this.proc.on('exit', res));
  }

  onData(d) {
    this.buf += d;
    let i;
    while ((i = this.buf.indexOf('\n')) >= 0) {
      const line = this.buf.slice(0, i).trim();
      this.buf = this.buf.slice(i + 1);
      this.lines.push(line);
      const w = this.waiters[0];
      if (w && w.test(line)) {
        this.waiters.shift();
        const got = this.lines;
        this.lines = [];
        w.resolve(got);
      }
    }
  }

  send(cmd) { this.proc.stdin.write(cmd + '\n'); }

  waitFor(test) { return new Promise((resolve) => this.waiters.push({ test, resolve })); }

  async init(options = {}) {
    this.send('uci');
    await this.waitFor((l) => l === 'uciok');
    for (const [k, v] of Object.entries(options)) this.send(`setoption name ${k} value ${v}`);
    await this.ready();
  }

  async ready() {
    this.send('isready');
    await this.waitFor((l) => l === 'readyok');
  }

  async newGame() {
    this.send('ucinewgame');
    await this.ready();
  }

  // Searches fen (+ moves) with the given go arguments. Returns
  // { best, lines: [{ multipv, depth, score:{cp|mate}, value, pv:[...] }] }
  // holding the deepest report of every MultiPV line.
  async search(fen, moves, goArgs, multiPv = 1) {
    this.send(`setoption name MultiPV value ${multiPv}`);
    this.send(`position fen ${fen}${moves && moves.length ? ' moves ' + moves.join(' ') : ''}`);
    this.send(`go ${goArgs}`);
    const out = await this.waitFor((l) => l.startsWith('bestmove'));
    const lines = [];
    let best = null;
    for (const l of out) {
      if (l.startsWith('bestmove')) { best = l.split(/\s+/)[1]; continue; }
      if (!l.startsWith('info') || l.indexOf(' pv ') < 0) continue;
      const t = l.split(/\s+/);
      const rec = { multipv: 1, depth: 0, score: null, bound: null, pv: [] };
      for (let i = 1; i < t.length; i++) {
        if (t[i] === 'multipv') rec.multipv = +t[++i];
        else if (t[i] === 'depth') rec.depth = +t[++i];
        else if (t[i] === 'score') {
          const kind = t[++i]; const v = +t[++i];
          rec.score = kind === 'mate' ? { mate: v } : { cp: v };
          if (t[i + 1] === 'lowerbound' || t[i + 1] === 'upperbound') rec.bound = t[++i];
        } else if (t[i] === 'pv') { rec.pv = t.slice(i + 1); break; }
      }
      if (!rec.score || rec.bound) continue;
      rec.value = scoreValue(rec.score);
      lines[rec.multipv - 1] = rec;
    }
    return { best: best === '(none)' ? null : best, lines: lines.filter(Boolean) };
  }

  async quit() {
    this.send('quit');
    await this.exited;
  }
}

module.exports = { Engine, scoreValue, MATE_BASE };
