'use strict';
// A small, fast 0x88 board for the exact mate search: pseudo-legal move
// generation into integer lists, make/unmake with an undo stack, attack
// tests, and a Zobrist key. chess.js stays the reference for rules and FEN
// (perft.js compares the two).

const EMPTY = 0;
const PAWN = 1; const KNIGHT = 2; const BISHOP = 3; const ROOK = 4; const QUEEN = 5; const KING = 6;
const BLACK_BIT = 8;
const WHITE = 0; const BLACK = 1;

const F_CAPTURE = 1; const F_EP = 2; const F_CASTLE = 4; const F_DOUBLE = 8;

const KNIGHT_STEPS = [-33, -31, -18, -14, 14, 18, 31, 33];
const KING_STEPS = [-17, -16, -15, -1, 1, 15, 16, 17];
const BISHOP_STEPS = [-17, -15, 15, 17];
const ROOK_STEPS = [-16, -1, 1, 16];
const PIECE_CHARS = ' pnbrqk';
const PROMO_CHARS = { 2: 'n', 3: 'b', 4: 'r', 5: 'q' };

// castling rights lost when a move touches these squares (0x88 index)
const CASTLE_MASK = new Int8Array(128).fill(15);
CASTLE_MASK[0x74] = 15 & ~3; // e1
CASTLE_MASK[0x77] = 15 & ~1; // h1
CASTLE_MASK[0x70] = 15 & ~2; // a1
CASTLE_MASK[0x04] = 15 & ~12; // e8
CASTLE_MASK[0x07] = 15 & ~4; // h8
CASTLE_MASK[0x00] = 15 & ~8; // a8

// Zobrist keys as two 26-bit halves so that a key fits a double exactly.
function zobrist() {
  let s = 0x2545f491;
  const r = () => { s ^= s << 13; s ^= s >>> 17; s ^= s << 5; return (s >>> 0) & 0x3ffffff; };
  const piece = [];
  for (let i = 0; i < 16 * 128; i++) piece.push([r(), r()]);
  const castle = []; for (let i = 0; i < 16; i++) castle.push([r(), r()]);
  const ep = []; for (let i = 0; i < 8; i++) ep.push([r(), r()]);
  return { piece, castle, ep, side: [r(), r()] };
}
const Z = zobrist();

function sqName(x) { return 'abcdefgh'[x & 7] + (8 - (x >> 4)); }
function sqIndex(name) { return (8 - +name[1]) * 16 + (name.charCodeAt(0) - 97); }

function moveFrom(m) { return m & 127; }
function moveTo(m) { return (m >> 7) & 127; }
function movePromo(m) { return (m >> 14) & 7; }
function moveFlags(m) { return m >> 17; }
function encode(from, to, promo, flags) { return from | (to << 7) | (promo << 14) | (flags << 17); }
function moveText(m) { return sqName(moveFrom(m)) + sqName(moveTo(m)) + (movePromo(m) ? PROMO_CHARS[movePromo(m)] : ''); }

class FastBoard {
  constructor(fen) {
    this.b = new Int8Array(128);
    this.kings = [0, 0];
    this.undo = [];
    this.load(fen);
  }

  load(fen) {
    const [placement, side, castling, ep] = fen.split(' ');
    this.b.fill(0);
    let r = 0; let f = 0;
    for (const ch of placement) {
      if (ch === '/') { r++; f = 0; continue; }
      if (ch >= '1' && ch <= '8') { f += +ch; continue; }
      const t = PIECE_CHARS.indexOf(ch.toLowerCase());
      const sq = r * 16 + f;
      this.b[sq] = t | (ch === ch.toLowerCase() ? BLACK_BIT : 0);
      if (t === KING) this.kings[ch === ch.toLowerCase() ? BLACK : WHITE] = sq;
      f++;
    }
    this.side = side === 'b' ? BLACK : WHITE;
    this.castle = (castling.includes('K') ? 1 : 0) | (castling.includes('Q') ? 2 : 0)
      | (castling.includes('k') ? 4 : 0) | (castling.includes('q') ? 8 : 0);
    this.ep = ep && ep !== '-' ? sqIndex(ep) : -1;
    this.rehash();
  }

  rehash() {
    let lo = 0; let hi = 0;
    for (let sq = 0; sq < 128; sq++) {
      if (sq & 0x88 || !this.b[sq]) continue;
      const z = Z.piece[this.b[sq] * 128 + sq]; lo ^= z[0]; hi ^= z[1];
    }
    lo ^= Z.castle[this.castle][0]; hi ^= Z.castle[this.castle][1];
    if (this.ep >= 0) { lo ^= Z.ep[this.ep & 7][0]; hi ^= Z.ep[this.ep & 7][1]; }
    if (this.side === BLACK) { lo ^= Z.side[0]; hi ^= Z.side[1]; }
    this.lo = lo; this.hi = hi;
  }

  key() { return this.hi * 67108864 + this.lo; }

  // Square sq attacked by color c.
  attacked(sq, c) {
    const b = this.b;
    const cb = c === BLACK ? BLACK_BIT : 0;
    // pawns of c attack towards the other side
    const pd = c === WHITE ? 16 : -16;
    for (const d of [pd - 1, pd + 1]) {
      const s = sq + d;
      if (!(s & 0x88) && b[s] === (PAWN | cb)) return true;
    }
    for (const d of KNIGHT_STEPS) {
      const s = sq + d;
      if (!(s & 0x88) && b[s] === (KNIGHT | cb)) return true;
    }
    for (const d of KING_STEPS) {
      const s = sq + d;
      if (!(s & 0x88) && b[s] === (KING | cb)) return true;
    }
    for (const d of BISHOP_STEPS) {
      for (let s = sq + d; !(s & 0x88); s += d) {
        const p = b[s];
        if (!p) continue;
        if (p === (BISHOP | cb) || p === (QUEEN | cb)) return true;
        break;
      }
    }
    for (const d of ROOK_STEPS) {
      for (let s = sq + d; !(s & 0x88); s += d) {
        const p = b[s];
        if (!p) continue;
        if (p === (ROOK | cb) || p === (QUEEN | cb)) return true;
        break;
      }
    }
    return false;
  }

  inCheck(c = this.side) { return this.attacked(this.kings[c], c ^ 1); }

  // Pseudo-legal moves of the side to move.
  pseudoMoves() {
    const out = [];
    const b = this.b;
    const us = this.side;
    const ub = us === BLACK ? BLACK_BIT : 0;
    const them = us ^ 1;
    const isEnemy = (p) => p && ((p & BLACK_BIT) !== ub);
    for (let sq = 0; sq < 128; sq++) {
      if (sq & 0x88) { sq += 7; continue; }
      const p = b[sq];
      if (!p || (p & BLACK_BIT) !== ub) continue;
      const t = p & 7;
      if (t === PAWN) {
        const fwd = us === WHITE ? -16 : 16;
        const startRank = us === WHITE ? 6 : 1;
        const lastRank = us === WHITE ? 0 : 7;
        const one = sq + fwd;
        const addPawn = (to, flags) => {
          if ((to >> 4) === lastRank) for (let pr = QUEEN; pr >= KNIGHT; pr--) out.push(encode(sq, to, pr, flags));
          else out.push(encode(sq, to, 0, flags));
        };
        if (!(one & 0x88) && !b[one]) {
          addPawn(one, 0);
          const two = one + fwd;
          if ((sq >> 4) === startRank && !b[two]) out.push(encode(sq, two, 0, F_DOUBLE));
        }
        for (const d of [fwd - 1, fwd + 1]) {
          const to = sq + d;
          if (to & 0x88) continue;
          if (isEnemy(b[to])) addPawn(to, F_CAPTURE);
          else if (to === this.ep) out.push(encode(sq, to, 0, F_CAPTURE | F_EP));
        }
      } else if (t === KNIGHT || t === KING) {
        for (const d of t === KNIGHT ? KNIGHT_STEPS : KING_STEPS) {
          const to = sq + d;
          if (to & 0x88) continue;
          if (!b[to]) out.push(encode(sq, to, 0, 0));
          else if (isEnemy(b[to])) out.push(encode(sq, to, 0, F_CAPTURE));
        }
        if (t === KING) this.castleMoves(sq, us, them, out);
      } else {
        const steps = t === BISHOP ? BISHOP_STEPS : t === ROOK ? ROOK_STEPS : KING_STEPS;
        for (const d of steps) {
          for (let to = sq + d; !(to & 0x88); to += d) {
            if (!b[to]) { out.push(encode(sq, to, 0, 0)); continue; }
            if (isEnemy(b[to])) out.push(encode(sq, to, 0, F_CAPTURE));
            break;
          }
        }
      }
    }
    return out;
  }

  castleMoves(sq, us, them, out) {
    const b = this.b;
    const home = us === WHITE ? 0x74 : 0x04;
    if (sq !== home) return;
    const ks = us === WHITE ? 1 : 4;
    const qs = us === WHITE ? 2 : 8;
    const rook = ROOK | (us === BLACK ? BLACK_BIT : 0);
    if ((this.castle & ks) && !b[sq + 1] && !b[sq + 2] && b[sq + 3] === rook
      && !this.attacked(sq, them) && !this.attacked(sq + 1, them) && !this.attacked(sq + 2, them)) {
      out.push(encode(sq, sq + 2, 0, F_CASTLE));
    }
    if ((this.castle & qs) && !b[sq - 1] && !b[sq - 2] && !b[sq - 3] && b[sq - 4] === rook
      && !this.attacked(sq, them) && !this.attacked(sq - 1, them) && !this.attacked(sq - 2, them)) {
      out.push(encode(sq, sq - 2, 0, F_CASTLE));
    }
  }

  put(sq, p) {
    const old = this.b[sq];
    if (old) { const z = Z.piece[old * 128 + sq]; this.lo ^= z[0]; this.hi ^= z[1]; }
    this.b[sq] = p;
    if (p) { const z = Z.piece[p * 128 + sq]; this.lo ^= z[0]; this.hi ^= z[1]; }
  }

  // Plays m; returns false (and takes it back) when it leaves the mover's
  // king attacked.
  make(m) {
    const b = this.b;
    const from = moveFrom(m); const to = moveTo(m); const promo = movePromo(m); const flags = moveFlags(m);
    const us = this.side;
    const p = b[from];
    const epCapSq = flags & F_EP ? to + (us === WHITE ? 16 : -16) : -1;
    this.undo.push([m, b[to], epCapSq >= 0 ? b[epCapSq] : 0, this.castle, this.ep, this.lo, this.hi, this.kings[us]]);
    this.lo ^= Z.castle[this.castle][0]; this.hi ^= Z.castle[this.castle][1];
    if (this.ep >= 0) { this.lo ^= Z.ep[this.ep & 7][0]; this.hi ^= Z.ep[this.ep & 7][1]; }
    if (epCapSq >= 0) this.put(epCapSq, EMPTY);
    this.put(to, promo ? promo | (us === BLACK ? BLACK_BIT : 0) : p);
    this.put(from, EMPTY);
    if (flags & F_CASTLE) {
      if (to > from) { this.put(from + 1, b[from + 3]); this.put(from + 3, EMPTY); }
      else { this.put(from - 1, b[from - 4]); this.put(from - 4, EMPTY); }
    }
    if ((p & 7) === KING) this.kings[us] = to;
    this.castle &= CASTLE_MASK[from] & CASTLE_MASK[to];
    this.ep = flags & F_DOUBLE ? (from + to) >> 1 : -1;
    this.lo ^= Z.castle[this.castle][0]; this.hi ^= Z.castle[this.castle][1];
    if (this.ep >= 0) { this.lo ^= Z.ep[this.ep & 7][0]; this.hi ^= Z.ep[this.ep & 7][1]; }
    this.lo ^= Z.side[0]; this.hi ^= Z.side[1];
    this.side = us ^ 1;
    if (this.attacked(this.kings[us], us ^ 1)) { this.unmake(); return false; }
    return true;
  }

  unmake() {
    const [m, captured, epPiece, castle, ep, lo, hi, kingSq] = this.undo.pop();
    const b = this.b;
    const from = moveFrom(m); const to = moveTo(m); const promo = movePromo(m); const flags = moveFlags(m);
    this.side ^= 1;
    const us = this.side;
    const p = b[to];
    b[from] = promo ? PAWN | (us === BLACK ? BLACK_BIT : 0) : p;
    b[to] = captured;
    if (flags & F_EP) b[to + (us === WHITE ? 16 : -16)] = epPiece;
    if (flags & F_CASTLE) {
      if (to > from) { b[from + 3] = b[from + 1]; b[from + 1] = EMPTY; }
      else { b[from - 4] = b[from - 1]; b[from - 1] = EMPTY; }
    }
    this.kings[us] = kingSq;
    this.castle = castle; this.ep = ep; this.lo = lo; this.hi = hi;
  }

  legalMoves() {
    const out = [];
    for (const m of this.pseudoMoves()) if (this.make(m)) { this.unmake(); out.push(m); }
    return out;
  }

  hasLegalMove() {
    for (const m of this.pseudoMoves()) if (this.make(m)) { this.unmake(); return true; }
    return false;
  }

  // Plays a coordinate move text if legal.
  playText(text) {
    for (const m of this.legalMoves()) if (moveText(m) === text) { this.make(m); return true; }
    return false;
  }
}

module.exports = { FastBoard, moveText, moveFlags, F_CAPTURE };
