#pragma once

// What the tests of key/value stores share: a store folder in a temporary directory, file
// helpers and the error a piece of work throws.

#include "foundation/storage/Storage.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>

namespace storagetest {

// Stores made with options() keep their files in "<temporary directory>/<folder>".
class StorageFolderTest : public ::testing::Test {
protected:
    durrowcache::Options options(const QString& folder = QStringLiteral("Store")) const
    {
        durrowcache::Options result;
        result.directoryUrl = m_dir.path();
        result.folder = folder;
        return result;
    }
    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }

    QTemporaryDir m_dir;
};

template <class Error, class Work> Error thrown(Work work)
{
    try {
        work();
    } catch (const Error& error) {
        return error;
    } catch (const std::exception& other) {
        ADD_FAILURE() << "another error: " << other.what();
        throw;
    }
    ADD_FAILURE() << "nothing thrown";
    throw std::logic_error("nothing thrown");
}

} // namespace storagetest
