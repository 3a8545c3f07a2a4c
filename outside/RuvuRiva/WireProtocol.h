// The wire protocol between the communication library and the quote
// server: frames of a 32-bit little-endian length (of what follows), a kind
// byte and the body.
//
//   HELLO        client: u16 version 1, i32 link id, u8 n, user id (n bytes)
//   CHALLENGE    server: u8 version 1, 32-byte nonce
//   AUTH         client: 32-byte proof, then the login data (may be empty)
//   LOGIN_OK     server: the login answer packet
//   LOGIN_FAILED server: u8 final flag, the error text
//   PACKET       either: one request or answer packet
//   KEEPALIVE    either: empty; the server answers the client's with one
//   BYE          server: u8 final flag, a text; the server closes the link
//
// proof = HMAC-SHA256(key = password, nonce || user id || link id as i32 LE):
// the password itself never travels.
#pragma once

enum WireFrameKind
{
    WIRE_HELLO = 1,
    WIRE_CHALLENGE = 2,
    WIRE_AUTH = 3,
    WIRE_LOGIN_OK = 4,
    WIRE_LOGIN_FAILED = 5,
    WIRE_PACKET = 6,
    WIRE_KEEPALIVE = 7,
    WIRE_BYE = 8,
};

enum
{
    WIRE_VERSION = 1,
    WIRE_NONCE_SIZE = 32,
    WIRE_PROOF_SIZE = 32,
    WIRE_MAX_FRAME = 64 * 1024 * 1024,
    // Before the login is through a peer has proved nothing: its frames are
    // small (the login answer may be larger).
    WIRE_MAX_LOGIN_FRAME = 4 * 1024,
    WIRE_MAX_LOGIN_ANSWER = 1024 * 1024,
    WIRE_CONNECT_TIMEOUT_MS = 10000,
    WIRE_LOGIN_TIMEOUT_MS = 15000,   // the whole login, from the hello on
    WIRE_SEND_TIMEOUT_MS = 10000,
    WIRE_RECEIVE_CHUNK = 16 * 1024,   // a data event per chunk of a longer packet
    WIRE_INBOX_SIZE = 64 * 1024,      // what one read of the socket takes at most
    // Once a frame has begun after the login, the rest of it must keep
    // coming: no pause longer than the stall time, and from then on at
    // least the least rate on average since its first byte; else the link
    // is dropped (and the program dials again). A whole frame so has a
    // deadline that fits its stated length: the stall time and its length
    // at the least rate (a length past the largest frame is refused at
    // once).
    WIRE_FRAME_STALL_MS = 15000,
    WIRE_FRAME_LEAST_RATE = 8192,    // bytes a second
    // A link on which nothing has come for the probe time is asked for a
    // sign of life (a keep-alive, which the server answers with one); when
    // still nothing has come by the quiet deadline the link is dropped.
    WIRE_QUIET_PROBE_MS = 15000,
    WIRE_QUIET_DROP_MS = 30000,
};
