#pragma once

#include "market/SignalDirection.h"

#include <QDate>
#include <QSet>
#include <QStringList>

#include <optional>

namespace corvantine {

/// Tickers in upper case.
using TickerSet = QSet<QString>;

/// A set of words, written with blanks between them.
class WordSet
{
public:
    explicit WordSet(QStringView words);
    bool contains(const QString& word) const { return m_words.contains(word); }

private:
    QSet<QString> m_words;
};

/// A chat message cut into words, numbers and dates, with Discord's markup gone: what both alert parsers read.
class AlertText
{
public:
    struct Token {
        enum class Kind { word, ticker, side, number, date };

        Kind kind = Kind::word;
        /// In lower case: the word ("@" and "?" are words), the unit after a number ("c", "x", "%"), or a date as
        /// "m/d[/y]".
        QString text;
        double value = 0;
        /// Written with a `$` in front.
        bool dollar = false;
        /// Sentences, lines and what commas or dashes set apart are numbered from 0.
        int clause = 0;

        std::optional<SignalDirection> side() const;
        bool isNumber(QStringView unit = {}) const { return kind == Kind::number && text == unit; }
        bool isStrike() const { return kind == Kind::number && (side() || text == u"strike"); }
    };

    /// A message that is longer than Discord allows, or has struck-out text, has no tokens.
    AlertText(const QString& message, const TickerSet& knownTickers);

    const QList<Token>& tokens() const { return m_tokens; }
    qsizetype size() const { return m_tokens.size(); }
    /// The word at an index; empty for any other token, and past either end.
    QString wordAt(qsizetype index) const;
    bool hasAnyOf(const WordSet& words) const;

    /// The tokens from `begin` up to `end`, which is left out.
    AlertText part(qsizetype begin, qsizetype end) const;
    void erase(qsizetype begin, qsizetype end) { m_tokens.remove(begin, end - begin); }
    /// What stands before the first of these words.
    AlertText upTo(const WordSet& words) const;
    /// The index of the first token in the clause of the token at `index`, and the one after its last.
    qsizetype clauseBegin(qsizetype index) const;
    qsizetype clauseEnd(qsizetype index) const;
    AlertText clauseAt(qsizetype index) const { return part(clauseBegin(index), clauseEnd(index)); }

    /// Where the ticker first stands. Nothing unless the message names exactly one.
    std::optional<qsizetype> tickerIndex() const;
    /// The sides that are named, each once.
    QList<SignalDirection> sides() const;
    std::optional<double> firstStrike() const;
    /// The first price after an `@`, or after a word such as "avg", that is not a stop's or a target's.
    std::optional<qsizetype> premiumIndex() const;

    /// A question, a negation, a condition, a plan or a trade that we cannot copy: neither an entry nor an exit.
    bool isDoubtful() const;
    /// Whether it holds no word but `allowed` ones and mere filling.
    bool isPlain(const WordSet& allowed) const;

private:
    explicit AlertText(QList<Token> tokens);
    void append(Token token);

    QList<Token> m_tokens;
};

} // namespace corvantine
