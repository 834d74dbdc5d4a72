// CSV quoting, formula neutralisation and record reading.
#include "CsvText.h"

namespace csv {

namespace {

// These are the first characters that make a field be taken for a formula. For example, "=SUM(A1)"
// is written as "'=SUM(A1)".
bool looks_like_formula(char c)
{
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

}  // namespace

QByteArray field(const QByteArray& text)
{
    QByteArray value = text;
    // Text already starting with an apostrophe gets one more, so unneutralised can strip exactly
    // one: "'x" is written "''x" and read back as "'x".
    if (!value.isEmpty() && (looks_like_formula(value.front()) || value.front() == '\''))
        value.prepend('\'');
    // Quoting is decided after the apostrophe is added. For example, a,"b becomes "a,""b".
    const bool quote = value.contains(',') || value.contains('"') || value.contains('\r') || value.contains('\n');
    if (!quote)
        return value;
    value.replace("\"", "\"\"");
    return '"' + value + '"';
}

// An empty list gives just CR LF.
QByteArray line(const QList<QByteArray>& fields)
{
    QByteArray out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i)
            out += ',';
        out += field(fields[i]);
    }
    return out + "\r\n";
}

// Strips only where field() would have added an apostrophe, so "'abc" comes back unchanged.
QByteArray unneutralised(const QByteArray& value)
{
    if (value.size() >= 2 && value.front() == '\'' && (looks_like_formula(value[1]) || value[1] == '\''))
        return value.mid(1);
    return value;
}

// At the end of data it returns 0 without touching lineNo. Otherwise lineNo moves to the record's
// first line before reading.
int next_record(const QByteArray& data, qsizetype& pos, QList<QByteArray>& fields, int& lineNo)
{
    fields.clear();
    const qsizetype n = data.size();
    if (pos >= n)
        return 0;
    ++lineNo;
    QByteArray current;
    bool ok = true;
    while (true) {
        if (pos < n && data[pos] == '"') {
            // A quoted field: up to the quote that is not doubled.
            ++pos;
            bool closed = false;
            while (pos < n) {
                const char c = data[pos++];
                if (c == '"') {
                    if (pos < n && data[pos] == '"') {
                        current += '"';
                        ++pos;
                        continue;
                    }
                    closed = true;
                    break;
                }
                // A line break inside quotes is part of the field but still counts as a physical
                // line.
                if (c == '\n')
                    ++lineNo;
                current += c;
            }
            // An open quote has run pos to the end of data, so the rest is consumed and the next
            // call returns 0.
            if (!closed) {
                fields.clear();
                return -1;
            }
            // Text after a closing quote, as in "a"b,c, marks the record bad. Reading still goes
            // on to the line end, so the next call starts on the next line.
            if (pos < n && data[pos] != ',' && data[pos] != '\r' && data[pos] != '\n')
                ok = false;
        }
        // Plain text up to the next comma or line end.
        while (pos < n && data[pos] != ',' && data[pos] != '\r' && data[pos] != '\n') {
            if (data[pos] == '"')
                ok = false;
            current += data[pos++];
        }
        fields.append(current);
        current.clear();
        // A trailing comma yields one more empty field: "a," gives "a" and "".
        if (pos < n && data[pos] == ',') {
            ++pos;
            continue;
        }
        break;
    }
    // The line end: CR LF, LF or a lone CR.
    if (pos < n && data[pos] == '\r')
        ++pos;
    if (pos < n && data[pos] == '\n')
        ++pos;
    // The check comes after the line end has been consumed, so a caller can skip a bad record and
    // keep reading.
    if (!ok) {
        fields.clear();
        return -1;
    }
    return 1;
}

}  // namespace csv
