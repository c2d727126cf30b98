#include "formkit/resources/formresource.h"
#include "formkit/core/exception.h"

#include <QFile>

#include <limits>

namespace {

// Forms hold controls, which hold nothing; the limit only keeps a broken
// resource from exhausting the stack.
constexpr int MaxNesting = 16;

struct Token
{
    enum class Kind { End, Identifier, Integer, String, Punctuation };

    Kind Type = Kind::End;
    QString Text;
    int Integer = 0;
    int Line = 1;
};

QString describe(const Token &token)
{
    switch (token.Type) {
    case Token::Kind::End:
        return QStringLiteral("the end of the resource");
    case Token::Kind::String:
        return QStringLiteral("a string");
    case Token::Kind::Integer:
        return QStringLiteral("the number %1").arg(token.Integer);
    case Token::Kind::Identifier:
    case Token::Kind::Punctuation:
        break;
    }
    return QStringLiteral("'%1'").arg(token.Text);
}

// A character as a message shows it: itself in quotes when it can be seen,
// else its code point. A character beyond 16 bits is two QChars, and half of
// one would leave the message unreadable.
QString describeCharacter(const QString &text, qsizetype pos)
{
    char32_t code = text.at(pos).unicode();
    if (QChar::isHighSurrogate(code) && pos + 1 < text.size() && text.at(pos + 1).isLowSurrogate())
        code = QChar::surrogateToUcs4(text.at(pos), text.at(pos + 1));
    if (QChar::isPrint(code) && !QChar::isSurrogate(code))
        return u'\'' + QString::fromUcs4(&code, 1) + u'\'';
    return QStringLiteral("U+%1").arg(static_cast<uint>(code), 4, 16, QChar(u'0')).toUpper();
}

bool isNameStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool isNamePart(QChar c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9');
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

class Parser
{
public:
    Parser(const TFormResource &resource, const QString &text) : m_resource(resource), m_text(text) { advance(); }

    TFormObject parseResource()
    {
        if (m_token.Type == Token::Kind::End)
            m_resource.Fail(m_token.Line, QStringLiteral("the resource is empty"));
        TFormObject root = parseObject(expectIdentifier(QStringLiteral("a class name")), 0);
        if (m_token.Type != Token::Kind::End)
            fail(QStringLiteral("expected the end of the resource after '}', found %1").arg(describe(m_token)));
        return root;
    }

private:
    [[noreturn]] void fail(const QString &what) const { m_resource.Fail(m_token.Line, what); }

    TFormObject parseObject(const Token &className, int depth)
    {
        if (depth >= MaxNesting)
            m_resource.Fail(className.Line, QStringLiteral("objects are nested too deeply"));
        TFormObject object;
        object.ClassName = className.Text;
        object.Line = className.Line;
        object.Name = expectIdentifier(QStringLiteral("a name after '%1'").arg(className.Text)).Text;
        expectPunctuation(u'{', QStringLiteral("'{' after '%1'").arg(object.Name));
        while (!isPunctuation(u'}')) {
            if (m_token.Type == Token::Kind::End)
                fail(QStringLiteral("'%1' has no closing '}'").arg(object.Name));
            const Token first = expectIdentifier(QStringLiteral("a property or an object"));
            if (m_token.Type == Token::Kind::Identifier)
                object.Children.push_back(parseObject(first, depth + 1));
            else
                object.Properties.push_back(parseProperty(first));
        }
        advance();
        return object;
    }

    TFormProperty parseProperty(const Token &first)
    {
        TFormProperty property;
        property.Name = first.Text;
        property.Line = first.Line;
        while (isPunctuation(u'.')) {
            advance();
            property.Name += u'.' + expectIdentifier(QStringLiteral("a name after '.'")).Text;
        }
        expectPunctuation(u':', QStringLiteral("':' after '%1'").arg(property.Name));
        property.Value = parseValue(property.Name);
        return property;
    }

    TFormValue parseValue(const QString &propertyName)
    {
        TFormValue value;
        switch (m_token.Type) {
        case Token::Kind::Integer:
            value.Type = TFormValue::Kind::Integer;
            value.Integer = m_token.Integer;
            break;
        case Token::Kind::String:
            value.Type = TFormValue::Kind::String;
            value.Text = m_token.Text;
            break;
        case Token::Kind::Identifier:
            value.Type = TFormValue::Kind::Identifier;
            value.Text = m_token.Text;
            break;
        case Token::Kind::Punctuation:
            if (m_token.Text == u"[") {
                value.Type = TFormValue::Kind::Set;
                value.Names = parseSet();
                return value;
            }
            [[fallthrough]];
        case Token::Kind::End:
            fail(QStringLiteral("expected a value for '%1', found %2").arg(propertyName, describe(m_token)));
        }
        advance();
        return value;
    }

    QStringList parseSet()
    {
        advance();
        QStringList names;
        if (isPunctuation(u']')) {
            advance();
            return names;
        }
        for (;;) {
            names.append(expectIdentifier(QStringLiteral("a name in the set")).Text);
            if (isPunctuation(u']'))
                break;
            expectPunctuation(u',', QStringLiteral("',' or ']' in the set"));
        }
        advance();
        return names;
    }

    bool isPunctuation(char16_t c) const
    {
        return m_token.Type == Token::Kind::Punctuation && m_token.Text == QChar(c);
    }

    Token expectIdentifier(const QString &expected)
    {
        if (m_token.Type != Token::Kind::Identifier)
            fail(QStringLiteral("expected %1, found %2").arg(expected, describe(m_token)));
        Token token = m_token;
        advance();
        return token;
    }

    void expectPunctuation(char16_t c, const QString &expected)
    {
        if (!isPunctuation(c))
            fail(QStringLiteral("expected %1, found %2").arg(expected, describe(m_token)));
        advance();
    }

    // Tokenizer.
    void advance()
    {
        skipBlanksAndComments();
        m_token = Token{};
        m_token.Line = m_line;
        if (m_pos >= m_text.size())
            return;
        const QChar c = m_text.at(m_pos);
        if (isNameStart(c))
            readName();
        else if (isDigit(c) || c == u'-')
            readInteger();
        else if (c == u'"')
            readString();
        else if (QStringLiteral("{}[],.:").contains(c)) {
            m_token.Type = Token::Kind::Punctuation;
            m_token.Text = c;
            ++m_pos;
        } else {
            m_resource.Fail(m_line, QStringLiteral("unexpected character %1").arg(describeCharacter(m_text, m_pos)));
        }
    }

    void skipBlanksAndComments()
    {
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c == u'\n') {
                ++m_line;
                ++m_pos;
            } else if (c.isSpace()) {
                ++m_pos;
            } else if (c == u'/' && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == u'/') {
                while (m_pos < m_text.size() && m_text.at(m_pos) != u'\n')
                    ++m_pos;
            } else {
                return;
            }
        }
    }

    void readName()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && isNamePart(m_text.at(m_pos)))
            ++m_pos;
        m_token.Type = Token::Kind::Identifier;
        m_token.Text = m_text.mid(start, m_pos - start);
    }

    void readInteger()
    {
        const bool negative = m_text.at(m_pos) == u'-';
        if (negative)
            ++m_pos;
        if (m_pos >= m_text.size() || !isDigit(m_text.at(m_pos)))
            m_resource.Fail(m_line, QStringLiteral("expected digits after '-'"));
        // Accumulated negatively so that the most negative value fits.
        constexpr qint64 lowest = std::numeric_limits<int>::min();
        qint64 value = 0;
        while (m_pos < m_text.size() && isDigit(m_text.at(m_pos))) {
            value = value * 10 - (m_text.at(m_pos).unicode() - u'0');
            if (value < lowest)
                m_resource.Fail(m_line, QStringLiteral("the number is out of range"));
            ++m_pos;
        }
        if (!negative)
            value = -value;
        if (value > std::numeric_limits<int>::max())
            m_resource.Fail(m_line, QStringLiteral("the number is out of range"));
        if (m_pos < m_text.size() && isNameStart(m_text.at(m_pos)))
            m_resource.Fail(m_line, QStringLiteral("a number runs into '%1'").arg(m_text.at(m_pos)));
        m_token.Type = Token::Kind::Integer;
        m_token.Integer = static_cast<int>(value);
    }

    void readString()
    {
        ++m_pos;
        QString text;
        for (;;) {
            if (m_pos >= m_text.size() || m_text.at(m_pos) == u'\n')
                m_resource.Fail(m_line, QStringLiteral("the string has no closing '\"'"));
            const QChar c = m_text.at(m_pos++);
            if (c == u'"')
                break;
            if (c == u'\\') {
                if (m_pos >= m_text.size() || (m_text.at(m_pos) != u'"' && m_text.at(m_pos) != u'\\'))
                    m_resource.Fail(m_line, QStringLiteral("only \\\" and \\\\ may follow '\\' in a string"));
                text += m_text.at(m_pos++);
            } else {
                text += c;
            }
        }
        m_token.Type = Token::Kind::String;
        m_token.Text = text;
    }

    const TFormResource &m_resource;
    const QString &m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
    Token m_token;
};

} // namespace

TFormResource TFormResource::Load(const QString &name)
{
    QFile file(QStringLiteral(":/forms/%1.form").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("The form resource %1 cannot be read.").arg(name));
    return Parse(name, QString::fromUtf8(file.readAll()));
}

TFormResource TFormResource::Parse(const QString &name, const QString &text)
{
    TFormResource resource(name);
    resource.m_root = Parser(resource, text).parseResource();
    return resource;
}

void TFormResource::Fail(int line, const QString &what) const
{
    throw Exception(QStringLiteral("%1, line %2: %3").arg(m_name).arg(line).arg(what));
}
