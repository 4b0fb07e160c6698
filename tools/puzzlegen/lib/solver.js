'use strict';
// Exact mate search by full enumeration (no pruning, no engine) on the fast
// board: what a position forces within n moves is proven, not estimated.
// Only short mates (n <= 4) are feasible.
const { FastBoard, moveText, moveFlags, F_CAPTURE } = require('./fastboard');

const MEMO_LIMIT = 3000000;

class OutOfBudget extends Error {}

class MateSolver {
  // nodeLimit: the search gives up (throws OutOfBudget) beyond it.
  constructor(fen, nodeLimit = Infinity) {
    this.b = new FastBoard(fen);
    this.nodes = 0;
    this.nodeLimit = nodeLimit;
    this.killers = [];
    // key -> { yes: least n proven to mate, no: greatest n proven not to }
    this.memo = new Map();
    this.memo1 = new Map();
  }

  isCheckmate() { return this.b.inCheck() && !this.b.hasLegalMove(); }

  // Side to move gives mate with its next move.
  mateIn1() {
    const key = this.b.key();
    const known = this.memo1.get(key);
    if (known !== undefined) return known;
    const b = this.b;
    let res = false;
    for (const m of b.pseudoMoves()) {
      if (!b.make(m)) continue;
      this.nodes++;
      const mate = b.inCheck() && !b.hasLegalMove();
      b.unmake();
      if (mate) { res = true; break; }
    }
    if (this.memo1.size < MEMO_LIMIT) this.memo1.set(key, res);
    return res;
  }

  // Side to move can force mate within n of its moves.
  mates(n) {
    if (n <= 0) return false;
    if (n === 1) return this.mateIn1();
    if (this.nodes > this.nodeLimit) throw new OutOfBudget();
    const b = this.b;
    const key = b.key();
    let e = this.memo.get(key);
    if (e) {
      if (e.yes <= n) return true;
      if (e.no >= n) return false;
    } else {
      e = { yes: Infinity, no: 0 };
      if (this.memo.size < MEMO_LIMIT) this.memo.set(key, e);
    }
    for (const m of this.ordered()) {
      b.make(m);
      this.nodes++;
      const ok = this.loses(n);
      b.unmake();
      if (ok) { e.yes = Math.min(e.yes, n); return true; }
    }
    e.no = Math.max(e.no, n);
    return false;
  }

  // The side to move (the defender) is mated within n - 1 further moves of
  // the attacker, or is mated now.
  loses(n) {
    const b = this.b;
    const replies = b.legalMoves();
    if (!replies.length) return b.inCheck();
    if (n <= 1) return false;
    const k = this.killers[n];
    if (k !== undefined) {
      const i = replies.indexOf(k);
      if (i > 0) { replies[i] = replies[0]; replies[0] = k; }
    }
    // a reply already known to escape settles it without a search
    for (const r of replies) {
      b.make(r);
      const key = b.key();
      const escapes = n - 1 === 1 ? this.memo1.get(key) === false
        : (this.memo.get(key) || { no: 0 }).no >= n - 1;
      b.unmake();
      if (escapes) { this.killers[n] = r; return false; }
    }
    for (const r of replies) {
      b.make(r);
      this.nodes++;
      const ok = this.mates(n - 1);
      b.unmake();
      if (!ok) { this.killers[n] = r; return false; }
    }
    return true;
  }

  // Legal moves, checks and captures first: mating attacks are usually
  // made of them.
  ordered() {
    const b = this.b;
    const scored = [];
    for (const m of b.pseudoMoves()) {
      if (!b.make(m)) continue;
      const check = b.inCheck();
      b.unmake();
      scored.push({ m, s: (check ? 2 : 0) + (moveFlags(m) & F_CAPTURE ? 1 : 0) });
    }
    scored.sort((x, y) => y.s - x.s);
    return scored.map((x) => x.m);
  }

  // Every move of the side to move that forces mate within n; each with the
  // least number of moves it needs.
  matingMoves(n) {
    const b = this.b;
    const out = [];
    for (const m of b.legalMoves()) {
      b.make(m);
      this.nodes++;
      let len = 0;
      if (this.loses(n)) {
        len = n;
        while (len > 1 && this.loses(len - 1)) len--;
      }
      b.unmake();
      if (len) out.push({ move: moveText(m), len });
    }
    return out;
  }

  // After the attacker's move: the defender's replies that hold out longest,
  // given the attacker forces mate within n moves in total (the move just
  // played included). Each reply leaves a mate in exactly n - 1.
  longestDefences(n) {
    const b = this.b;
    const out = [];
    for (const r of b.legalMoves()) {
      b.make(r);
      this.nodes++;
      if (!this.mates(n - 2)) out.push(moveText(r));
      b.unmake();
    }
    return out;
  }

  play(uci) { return this.b.playText(uci); }
}

module.exports = { MateSolver, OutOfBudget };
