#pragma once

#include <QObject>

namespace corvantine {

/// A page that runs scripts, such as a web view.
class ScriptSink : public QObject
{
public:
    /// Neither waits for the script nor gives its result.
    virtual void evaluate(const QString& script) = 0;
};

} // namespace corvantine
