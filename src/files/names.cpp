/*
 * Converts names between disk bytes and text without loss, and looks at the disk through the same
 * conversion. Decoding tests each position for strict UTF-8 and turns a byte that fails into one
 * lone surrogate; encoding reverses both cases. The path functions work on text alone, except that
 * a relative name needs the current folder. The disk queries encode their path just before the
 * system call, and a listing decodes what it reads back. No state is kept between calls.
 */
#include "files/names.h"

#include <QDir>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <climits>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tablion::files {

namespace {

constexpr char16_t escapeBase = 0xDC00;

// Only bytes from 0x80 up can fail as UTF-8, so escapes fill just U+DC80..U+DCFF: byte 0xCF
// becomes U+DCCF.
bool isEscape(char16_t c) {
    return c >= escapeBase + 0x80 && c <= escapeBase + 0xFF;
}

// The length of the UTF-8 sequence that starts at bytes[i] and the code point it holds, or 0
// when the bytes there are not one (an overlong form, a surrogate, beyond U+10FFFF, cut short).
int sequence(QByteArrayView bytes, qsizetype i, char32_t* point) {
    const uchar lead = uchar(bytes[i]);
    int length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        *point = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    // This must come before the loop, which reads up to length - 1 bytes past the lead.
    if (i + length > bytes.size()) return 0;
    for (int k = 1; k < length; ++k) {
        const uchar next = uchar(bytes[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        value = (value << 6) | (next & 0x3F);
    }
    static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refusing surrogates keeps the escapes unambiguous. ED B2 80 would otherwise read as U+DC80,
    // which bytesOf writes as the single byte 80; refused, its three bytes are escaped one by one
    // and come back intact.
    if (value < least[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *point = value;
    return length;
}

void appendUtf8(QByteArray& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// ERANGE means the path did not fit, so the buffer doubles and the call is repeated, at most 8
// times. Any other error falls through to Qt's own answer.
QString currentFolder() {
    QByteArray buffer(PATH_MAX, Qt::Uninitialized);
    for (int tries = 0; tries < 8; ++tries) {
        if (::getcwd(buffer.data(), size_t(buffer.size()))) return nameOf(buffer.constData());
        if (errno != ERANGE) break;
        buffer.resize(buffer.size() * 2);
    }
    return QDir::currentPath();
}

} // namespace

QString nameOf(QByteArrayView bytes) {
    QString name;
    name.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t point = 0;
        const int length = sequence(bytes, i, &point);
        if (length == 0) {
            name += QChar(char16_t(escapeBase + uchar(bytes[i])));
            // Only the one bad byte is consumed, so the next is tried afresh: C3 28 gives U+DCC3
            // and then a plain "(".
            ++i;
            continue;
        }
        if (point < 0x10000) {
            name += QChar(char16_t(point));
        } else {
            name += QChar(QChar::highSurrogate(point));
            name += QChar(QChar::lowSurrogate(point));
        }
        i += length;
    }
    return name;
}

QByteArray bytesOf(QStringView name) {
    // A name of ASCII alone, the most common, is its bytes as they are.
    if (std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return name.toLatin1();
    QByteArray bytes;
    bytes.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // The pair test must precede isEscape, because the low half of a real pair can lie in the
        // escape range: U+1F480 is D83D DC80, and its second half is no escaped byte.
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            appendUtf8(bytes, QChar::surrogateToUcs4(c, name[i + 1].unicode()));
            ++i;
        } else if (isEscape(c)) {
            bytes += char(c - escapeBase);
        } else if (QChar::isSurrogate(c)) {
            // A surrogate that is neither paired nor an escape has no UTF-8 form. It becomes
            // U+FFFD, so such a text does not come back as it was.
            appendUtf8(bytes, QChar::ReplacementCharacter);
        } else {
            appendUtf8(bytes, c);
        }
    }
    return bytes;
}

QString letters(const QString& name) {
    QString text = name;
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return isEscape(c.unicode()); })) {
        QString out;
        out.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                out += text.mid(i, 2);
                ++i;
            } else if (isEscape(c)) {
                const char byte = char(c - escapeBase);
                QStringDecoder decoder("windows-1251");
                const QString letter = decoder.decode(QByteArrayView(&byte, 1));
                // Byte 0x98 has no letter in Windows-1251, so a decoder that passes it through as
                // the control U+0098 is overruled.
                out += letter.size() == 1 && !decoder.hasError() && letter[0] != u'\u0098'
                           ? letter
                           : QString(QChar::ReplacementCharacter);
            } else {
                out += QChar(c);
            }
        }
        text = out;
    }
    return text;
}

QString shown(const QString& name) {
    const QString text = letters(name);
    // A cut text has at most 40 + 1 + 16 = 57 characters. Each end gives up one more where the cut
    // would split a surrogate pair.
    if (text.size() <= 60) return text;
    qsizetype head = 40;
    qsizetype tail = 16;
    if (text[head - 1].isHighSurrogate()) --head;
    if (text[text.size() - tail].isLowSurrogate()) --tail;
    return text.left(head) + u'…' + text.right(tail);
}

// The ".." parts are removed in the text, without looking at links on the disk.
QString absolute(const QString& name) {
    if (name.startsWith(u'/')) return QDir::cleanPath(name);
    return QDir::cleanPath(currentFolder() + u'/' + name);
}

// Without a slash, lastIndexOf gives -1 and the whole name is returned; after a final slash the
// result is empty.
QString lastPart(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString folderOf(const QString& path) {
    // A path that ends with "/" names a folder: the folder it stands in is that one.
    const QString full = absolute(path);
    // The given path is tested, since cleaning has already dropped the final slash from full.
    if (path.endsWith(u'/')) return full;
    const qsizetype slash = full.lastIndexOf(u'/');
    // For "/a" the last slash is at 0, and the empty text before it would not name the root.
    return slash <= 0 ? QStringLiteral("/") : full.left(slash);
}

bool exists(const QString& path) {
    struct stat st {};
    return ::stat(bytesOf(path).constData(), &st) == 0;
}

bool isFolder(const QString& path) {
    struct stat st {};
    return ::stat(bytesOf(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isReadableFolder(const QString& path) {
    const QByteArray native = bytesOf(path);
    return isFolder(path) && ::access(native.constData(), R_OK | X_OK) == 0;
}

QStringList entries(const QString& folder, Entries which) {
    QStringList names;
    DIR* dir = ::opendir(bytesOf(folder).constData());
    if (!dir) return names;
    const QByteArray prefix = bytesOf(folder) + (folder.endsWith(u'/') ? "" : "/");
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name.startsWith('.')) continue; // ".", ".." and hidden names
        struct stat st {};
        // A link that leads nowhere, or an entry removed since it was read, fails here and is left
        // out.
        if (::stat(QByteArray(prefix + name.toByteArray()).constData(), &st) != 0) continue;
        if (which == Entries::Folders ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode))
            names << nameOf(name);
    }
    ::closedir(dir);
    return names;
}

} // namespace tablion::files
