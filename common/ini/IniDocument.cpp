#include "ini/IniDocument.h"

#include "text/Cp1251.h"

#include <atomic>
#include <cstring>

namespace tirvon::ini {

namespace {

QByteArray cutAtLineBreak(const QByteArray& value) {
    qsizetype end = 0;
    while (end < value.size() && value[end] != '\r' && value[end] != '\n')
        ++end;
    return value.left(end);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// A name without the bytes that would end it, without its outer blanks and, for
// comparison, in lower case, written to out, which has room for name.size()
// bytes; returns its length. One pass, no allocation, since every look-up makes
// two of them.
qsizetype normaliseInto(QByteArrayView name, char terminator, bool lower, char* out) {
    qsizetype n = 0;
    for (const char c : name) {
        if (c == '\r' || c == '\n' || c == terminator)
            continue;
        out[n++] = lower && c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    qsizetype b = 0, e = n;
    while (b < e && isBlank(out[b]))
        ++b;
    while (e > b && isBlank(out[e - 1]))
        --e;
    // A key may not open with "[": its line would read as a section header.
    while (terminator == '=' && b < e && out[b] == '[') {
        ++b;
        while (b < e && isBlank(out[b]))
            ++b;
    }
    if (b > 0)
        std::memmove(out, out + b, size_t(e - b));
    return e - b;
}

QByteArray normalised(const QByteArray& name, char terminator, bool lower) {
    QByteArray out(name.size(), Qt::Uninitialized);
    out.truncate(normaliseInto(name, terminator, lower, out.data()));
    return out;
}

// A name as the index holds it, for one look-up: on the stack when it is short,
// so that a look-up allocates nothing.
class LookupName {
public:
    LookupName(const QByteArray& name, char terminator) {
        if (name.size() <= qsizetype(sizeof stack_))
            key_ = QByteArray::fromRawData(stack_, normaliseInto(name, terminator, true, stack_));
        else
            key_ = normalised(name, terminator, true);
    }
    LookupName(const LookupName&) = delete;
    LookupName& operator=(const LookupName&) = delete;
    const QByteArray& key() const { return key_; }

private:
    char stack_[64];
    QByteArray key_;
};

// Stamps are unique in the process: a stamp names one state of a document.
std::atomic<quint64> lastStamp{0};

quint64 freshStamp() {
    return lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

// A name as the index holds it: without its outer blanks, in lower case, made
// in one allocation.
QByteArray lowerName(QByteArrayView text) {
    qsizetype b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    QByteArray out(e - b, Qt::Uninitialized);
    char* to = out.data();
    for (qsizetype i = b; i < e; ++i)
        *to++ = text[i] >= 'A' && text[i] <= 'Z' ? char(text[i] - 'A' + 'a') : text[i];
    return out;
}

} // namespace

QByteArray IniDocument::sectionName(const QByteArray& name) {
    return normalised(name, ']', false);
}

QByteArray IniDocument::keyName(const QByteArray& name) {
    return normalised(name, '=', false);
}

IniDocument::Line IniDocument::classify(QByteArray text) {
    Line line;
    const QByteArrayView view(text);
    qsizetype first = 0;
    while (first < view.size() && isBlank(view[first]))
        ++first;
    if (first == view.size()) {
        line.kind = Kind::Blank;
    } else if (view[first] == '[') {
        // Blanks after the closing bracket end the line, so it is the first one.
        if (const qsizetype close = text.indexOf(']', first); close > 0) {
            line.kind = Kind::Section;
            line.name = lowerName(view.sliced(first + 1, close - first - 1));
        }
    } else if (const qsizetype eq = text.indexOf('='); eq >= 0) {
        line.kind = Kind::Key;
        line.name = lowerName(view.first(eq));
    }
    line.text = std::move(text);
    return line;
}

IniDocument IniDocument::parse(const QByteArray& content) {
    IniDocument doc;
    const qsizetype size = content.size();
    doc.lines_.reserve(size_t(content.count('\n')) + 1);
    qsizetype start = 0;
    while (start < size) {
        // CR LF, LF alone and CR alone each end a line, so a file saved by any
        // editor reads line by line and no line keeps a break inside it.
        qsizetype end = start;
        while (end < size && content[end] != '\r' && content[end] != '\n')
            ++end;
        doc.lines_.push_back(classify(content.mid(start, end - start)));
        start = end + (end + 1 < size && content[end] == '\r' && content[end + 1] == '\n' ? 2 : 1);
    }
    doc.reindex();
    doc.restamp();
    return doc;
}

void IniDocument::restamp() {
    baseStamp_ = freshStamp();
    sectionsStamp_ = baseStamp_;
    keyStamps_.clear();
    sectionStamps_.clear();
}

quint64 IniDocument::keyStamp(const QByteArray& key) const {
    const LookupName name(key, '=');
    return qMax(keyStamps_.value(name.key(), baseStamp_), sectionsStamp_);
}

quint64 IniDocument::sectionStamp(const QByteArray& section) const {
    const LookupName name(section, ']');
    return sectionStamps_.value(name.key(), baseStamp_);
}

QByteArray IniDocument::serialize() const {
    qsizetype size = 0;
    for (const Line& line : lines_)
        size += line.text.size() + 2;
    QByteArray out(size, Qt::Uninitialized);
    char* to = out.data();
    for (const Line& line : lines_) {
        std::memcpy(to, line.text.constData(), size_t(line.text.size()));
        to += line.text.size();
        *to++ = '\r';
        *to++ = '\n';
    }
    return out;
}

void IniDocument::reindex() {
    sections_.clear();
    Section* current = nullptr;
    for (qsizetype i = 0; i < qsizetype(lines_.size()); ++i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Section) {
            if (current)
                current->end = i;
            // A repeated section header opens a part that readers never see.
            // (One look-up each: a name is new when the index grows.)
            const qsizetype known = sections_.size();
            current = &sections_[line.name];
            if (sections_.size() == known)
                current = nullptr;
            else
                current->header = i;
        } else if (current && line.kind != Kind::Blank) {
            if (line.kind == Kind::Key) {
                const qsizetype known = current->keys.size();
                qsizetype& at = current->keys[line.name];
                if (current->keys.size() > known)
                    at = i - current->header;
            }
            current->lastText = i;
        }
    }
    if (current)
        current->end = qsizetype(lines_.size());
}

const IniDocument::Section* IniDocument::find(const QByteArray& section) const {
    const LookupName name(section, ']');
    const auto it = sections_.constFind(name.key());
    return it == sections_.cend() ? nullptr : &it.value();
}

std::optional<QByteArray> IniDocument::value(const QByteArray& section,
                                             const QByteArray& key) const {
    const Section* s = find(section);
    if (!s)
        return std::nullopt;
    const LookupName name(key, '=');
    const auto it = s->keys.constFind(name.key());
    if (it == s->keys.cend())
        return std::nullopt;
    // The value is cut out of its line on a view and copied once.
    const QByteArray& text = lines_[s->header + it.value()].text;
    QByteArrayView v = QByteArrayView(text).sliced(text.indexOf('=') + 1);
    while (!v.isEmpty() && isBlank(v.front()))
        v = v.sliced(1);
    while (!v.isEmpty() && isBlank(v.back()))
        v.chop(1);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.sliced(1, v.size() - 2);
    if (v.size() > MaxValueLength)
        v.truncate(MaxValueLength);
    return v.toByteArray();
}

bool IniDocument::hasSection(const QByteArray& section) const {
    const Section* s = find(section);
    return s && !s->keys.isEmpty();
}

bool IniDocument::hasKey(const QByteArray& section, const QByteArray& key) const {
    const Section* s = find(section);
    if (!s)
        return false;
    const LookupName name(key, '=');
    return s->keys.contains(name.key());
}

void IniDocument::setValue(const QByteArray& section, const QByteArray& key,
                           const QByteArray& value) {
    // The names as the index holds them; the names as written are made only
    // for a new line.
    const LookupName sectionKey(section, ']');
    const LookupName keyKey(key, '=');
    if (sectionKey.key().isEmpty() || keyKey.key().isEmpty())
        return;
    const QByteArray v = cutAtLineBreak(value);
    const quint64 stamp = freshStamp();
    const auto found = sections_.constFind(sectionKey.key());
    if (found == sections_.cend()) {
        // A new section goes to the end: no line before it moves.
        const qsizetype header = qsizetype(lines_.size());
        lines_.push_back(classify("[" + sectionName(section) + "]"));
        Line keyLine = classify(keyName(key) + "=" + v);
        Section& added = sections_[lines_.back().name];
        added.header = header;
        added.end = header + 2;
        added.lastText = header + 1;
        added.keys.insert(keyLine.name, 1);
        keyStamps_.insert(keyLine.name, stamp);
        sectionStamps_.insert(lines_.back().name, stamp);
        sectionsStamp_ = stamp;
        lines_.push_back(std::move(keyLine));
        return;
    }
    const QByteArray name = found.key();
    sectionStamps_.insert(name, stamp);
    if (const auto it = found->keys.constFind(keyKey.key()); it != found->keys.cend()) {
        Line& line = lines_[found->header + it.value()];
        line.text = line.text.left(line.text.indexOf('=') + 1) + v;
        keyStamps_.insert(line.name, stamp);
        return; // names unchanged: the index still holds
    }
    Section& s = sections_[name];
    // Comments that close the section stay above the new key; blank lines
    // stay between it and the next section.
    const qsizetype at = (s.lastText >= 0 ? s.lastText : s.header) + 1;
    Line keyLine = classify(keyName(key) + "=" + v);
    // Every line from the new one on moves down by one: so do the sections
    // that follow this one, their keys with them, as a key's place is counted
    // from its section's header (a repeated part is not indexed). The new line
    // follows every key of its own section, so none of them moves.
    for (Section& other : sections_) {
        if (&other == &s || other.header < at)
            continue;
        ++other.header;
        ++other.end;
        if (other.lastText >= at)
            ++other.lastText;
    }
    // A section without keys counts as absent: it is there from now on.
    if (s.keys.isEmpty())
        sectionsStamp_ = stamp;
    s.keys.insert(keyLine.name, at - s.header);
    s.lastText = at;
    ++s.end;
    keyStamps_.insert(keyLine.name, stamp);
    lines_.insert(lines_.begin() + at, std::move(keyLine));
}

void IniDocument::removeSection(const QByteArray& section) {
    const Section* s = find(section);
    if (!s)
        return;
    lines_.erase(lines_.begin() + s->header, lines_.begin() + s->end);
    reindex();
    restamp();
}

} // namespace tirvon::ini
