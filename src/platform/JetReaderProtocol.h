#pragma once
// What the Jet reader process writes to its parent (fd 3), in the machine's own byte order:
// the parent and the reader are built together.
//
//   tables:  'S' u8 jet3, u32 tables, per table: str name, u32 rows, u32 columns,
//            per column: str name, u8 type, u32 size, u8 autoNumber; then 'E'
//   rows:    'H' u32 columns; per row 'R' and one value per column; then 'E'
//   value:   u8 tag, then by tag: Text/Bytes u32 length + bytes; Integer/Money i64; Real/Date f64
//   str:     u32 length + UTF-8 bytes
// The reader ends with exit status 0 after 'E'; anything else means the file is damaged.
#include <cstdint>

namespace JetReaderProtocol {

enum Tag : std::uint8_t { Null, Text, Integer, Real, Money, FlagFalse, FlagTrue, DateTime, Bytes };

constexpr char Tables = 'S', Header = 'H', Row = 'R', End = 'E';
constexpr int OutputFd = 3;

// Bounds both sides keep: what a sound file never exceeds.
constexpr std::uint32_t MaxName = 4096;
constexpr std::uint32_t MaxTables = 100000;
constexpr std::uint32_t MaxColumns = 4096;
constexpr std::uint32_t MaxText = 1u << 20;        // libmdb cuts a bound value at this size
constexpr std::uint32_t MaxBytes = 64u << 20;      // one OLE value

// Exit statuses of the reader besides 0.
constexpr int ExitUsage = 2, ExitOpen = 3, ExitDamaged = 4, ExitNoTable = 5;

} // namespace JetReaderProtocol
