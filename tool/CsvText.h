// CSV fields and records as the tool's exports write them and its imports read them.
#pragma once

#include <QByteArray>
#include <QList>

namespace csv {

// One field as it stands in a line: quoted with doubled quotes when it holds a
// comma, a quote, CR or LF. A field that a spreadsheet would take for a
// formula (first character = + - @, tab or CR) gets a leading apostrophe, and
// so does one that already begins with an apostrophe, so that field() on the
// way back gives the text unchanged.
QByteArray field(const QByteArray& text);

// The fields joined by commas, ended by CR LF.
QByteArray line(const QList<QByteArray>& fields);

// Reads the record that starts at pos (a quoted field may hold line breaks)
// into fields and moves pos past its line end. lineNo counts the physical
// lines consumed (start it at 0; after the call it is the number of the
// record's last line, and the record began on the line after the one it
// held before). Returns 1 for a record, 0 at the end of data, -1 for a
// malformed record with fields left empty: text after a closing quote or a
// quote inside a plain field skips to the line end, so reading can go on; a
// quote left open takes the rest of the data.
int next_record(const QByteArray& data, qsizetype& pos, QList<QByteArray>& fields, int& lineNo);

// The text of a field as field() wrote it: one leading apostrophe taken off
// where field() would have added it.
QByteArray unneutralised(const QByteArray& value);

}  // namespace csv
