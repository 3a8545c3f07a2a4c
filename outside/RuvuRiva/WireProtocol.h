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
//   KEEPALIVE    client: empty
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
    // is dropped (and the program dials again). Between frames a link may
    // stay quiet as long as it likes.
    WIRE_FRAME_STALL_MS = 30000,
    WIRE_FRAME_LEAST_RATE = 1024,    // bytes a second
};
