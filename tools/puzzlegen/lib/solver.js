'use strict';
// Exact mate search by full enumeration on chess.js's internal move
// generator (no SAN, no engine): what a position forces within n moves is
// proven, not estimated. Only short mates (n <= 4) are feasible.
const { Chess } = require('chess.js');

const MEMO_LIMIT = 2000000;
const SQUARES = 'abcdefgh';
function sq(x) { return SQUARES[x & 7] + (8 - (x >> 4)); }
function lanOf(m) { return sq(m.from) + sq(m.to) + (m.promotion || ''); }

class OutOfBudget extends Error {}

class MateSolver {
  // nodeLimit: the search gives up (throws OutOfBudget) beyond it.
  constructor(fen, nodeLimit = Infinity) {
    this.g = new Chess(fen);
    this.nodes = 0;
    this.nodeLimit = nodeLimit;
    this.killers = [];
    // hash -> { yes: least n proven to mate, no: greatest n proven not to }
    this.memo = new Map();
    this.memo1 = new Map();
  }

  // Side to move gives mate with its next move.
  mateIn1() {
    const g = this.g;
    const key = g._hash;
    const known = this.memo1.get(key);
    if (known !== undefined) return known;
    const res = this.mateIn1Search();
    if (this.memo1.size < MEMO_LIMIT) this.memo1.set(key, res);
    return res;
  }

  mateIn1Search() {
    const g = this.g;
    const us = g._turn;
    const them = us === 'w' ? 'b' : 'w';
    // pseudo-legal moves: only a checking move needs the legality test
    for (const m of g._moves({ legal: false })) {
      g._makeMove(m);
      this.nodes++;
      const mate = g._isKingAttacked(them) && !g._isKingAttacked(us) && g._moves().length === 0;
      g._undoMove();
      if (mate) return true;
    }
    return false;
  }

  // Side to move can force mate within n of its moves.
  mates(n) {
    if (n <= 0) return false;
    if (n === 1) return this.mateIn1();
    if (this.nodes > this.nodeLimit) throw new OutOfBudget();
    const g = this.g;
    const key = g._hash;
    let e = this.memo.get(key);
    if (e) {
      if (e.yes <= n) return true;
      if (e.no >= n) return false;
    } else {
      e = { yes: Infinity, no: 0 };
      if (this.memo.size < MEMO_LIMIT) this.memo.set(key, e);
    }
    const moves = this.order(g._moves());
    for (const m of moves) {
      g._makeMove(m);
      this.nodes++;
      const ok = this.loses(n);
      g._undoMove();
      if (ok) { e.yes = Math.min(e.yes, n); return true; }
    }
    e.no = Math.max(e.no, n);
    return false;
  }

  // The side to move (the defender) is mated within n - 1 further moves of
  // the attacker, or is mated now.
  loses(n) {
    const g = this.g;
    const replies = g._moves();
    if (!replies.length) return g._isKingAttacked(g._turn);
    if (n <= 1) return false;
    const k = this.killers[n];
    if (k) {
      const i = replies.findIndex((r) => r.from === k.from && r.to === k.to && r.promotion === k.promotion);
      if (i > 0) { const t = replies[0]; replies[0] = replies[i]; replies[i] = t; }
    }
    // a reply already known to escape settles it without a search
    for (const r of replies) {
      g._makeMove(r);
      const escapes = n - 1 === 1 ? this.memo1.get(g._hash) === false
        : (this.memo.get(g._hash) || { no: 0 }).no >= n - 1;
      g._undoMove();
      if (escapes) { this.killers[n] = r; return false; }
    }
    for (const r of replies) {
      g._makeMove(r);
      this.nodes++;
      const ok = this.mates(n - 1);
      g._undoMove();
      if (!ok) { this.killers[n] = r; return false; }
    }
    return true;
  }

  // Checks and captures first: mating attacks are usually made of them.
  order(moves) {
    const g = this.g;
    const them = g._turn === 'w' ? 'b' : 'w';
    const scored = moves.map((m) => {
      g._makeMove(m);
      const check = g._isKingAttacked(them);
      g._undoMove();
      return { m, s: (check ? 2 : 0) + (m.captured ? 1 : 0) };
    });
    scored.sort((a, b) => b.s - a.s);
    return scored.map((x) => x.m);
  }

  // Every move of the side to move that forces mate within n; each with the
  // least number of moves it needs.
  matingMoves(n) {
    const g = this.g;
    const out = [];
    for (const m of g._moves()) {
      g._makeMove(m);
      this.nodes++;
      let len = 0;
      if (this.loses(n)) {
        len = n;
        while (len > 1 && this.loses(len - 1)) len--;
      }
      g._undoMove();
      if (len) out.push({ move: lanOf(m), len });
    }
    return out;
  }

  // After the attacker's move: the defender's replies that hold out longest,
  // given the attacker forces mate within n moves in total (the move just
  // played included). Each reply leaves a mate in exactly n - 1.
  longestDefences(n) {
    const g = this.g;
    const out = [];
    for (const r of g._moves()) {
      g._makeMove(r);
      this.nodes++;
      if (!this.mates(n - 2)) out.push(lanOf(r));
      g._undoMove();
    }
    return out;
  }

  play(uci) {
    return this.g.move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] });
  }
}

module.exports = { MateSolver, OutOfBudget, lanOf };
