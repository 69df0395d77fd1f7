#include "settings/SettingsStorage.h"

#include <limits>

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QMessageBox>
#include <QSaveFile>
#include <QStringList>

#include "core/Cp1252.h"

namespace {

QString FromCp1252(std::string_view text) {
    const std::string utf8 = cp1252::ToUtf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToCp1252(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return cp1252::FromUtf8(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

// The top level of the INI file as a store whose value names ignore case, as the
// names of the settings always have.
class QtSettingsStore final : public TSettingsStore {
public:
    explicit QtSettingsStore(QSettings& settings) : settings_(settings) {
        for (const QString& key : settings_.childKeys())
            keys_.insert(key.toLower(), key);
    }

    std::optional<TStoredValue> Read(std::string_view name, TStoredKind kind) const override {
        const QString key = keys_.value(NameOf(name).toLower());
        if (key.isEmpty()) return std::nullopt;
        const QVariant value = settings_.value(key);
        const int type = value.typeId();
        switch (kind) {
        case TStoredKind::Integer: {
            // The INI file keeps numbers as text; anything but a whole 32-bit number is refused.
            if (type == QMetaType::QByteArray || type == QMetaType::QStringList) return std::nullopt;
            bool ok = false;
            const qlonglong number = value.toLongLong(&ok);
            if (!ok || number < std::numeric_limits<std::int32_t>::min() ||
                number > std::numeric_limits<std::int32_t>::max()) {
                return std::nullopt;
            }
            return TStoredValue::FromInteger(static_cast<std::int32_t>(number));
        }
        case TStoredKind::String:
            if (type == QMetaType::QString) return TStoredValue::FromString(ToCp1252(value.toString()));
            // An unquoted line "a, b" edited by hand comes back split at its commas.
            if (type == QMetaType::QStringList) {
                return TStoredValue::FromString(ToCp1252(value.toStringList().join(QLatin1Char(','))));
            }
            return std::nullopt;
        case TStoredKind::Binary:
            if (type != QMetaType::QByteArray) return std::nullopt;
            const QByteArray bytes = value.toByteArray();
            return TStoredValue::FromBytes(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
        }
        return std::nullopt;
    }

    void Write(std::string_view name, const TStoredValue& value) override {
        // An existing value keeps the spelling it was first written with.
        const QString wanted = NameOf(name);
        QString& key = keys_[wanted.toLower()];
        if (key.isEmpty()) key = wanted;
        switch (value.Kind) {
        case TStoredKind::Integer:
            settings_.setValue(key, value.Integer);
            break;
        case TStoredKind::String:
            settings_.setValue(key, FromCp1252(value.Text));
            break;
        case TStoredKind::Binary:
            settings_.setValue(key, QByteArray(value.Text.data(), static_cast<qsizetype>(value.Text.size())));
            break;
        }
    }

    void RemoveSection(std::string_view name) override {
        for (const QString& group : settings_.childGroups()) {
            if (group.compare(NameOf(name), Qt::CaseInsensitive) == 0) settings_.remove(group);
        }
    }

private:
    static QString NameOf(std::string_view name) {
        return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    }

    QSettings& settings_;
    QHash<QString, QString> keys_; // lower-case name -> name as stored
};

// Why the file cannot be written, in the system's words: the store itself only knows
// that it failed. The file is written the way the store writes it, through a new file
// beside it, and the attempt is abandoned before anything is replaced.
QString WriteFailureReason(const QString& path) {
    QSaveFile probe(path);
    if (!probe.open(QIODevice::WriteOnly)) return probe.errorString();
    probe.cancelWriting();
    if (OpenSettingsStore()->status() == QSettings::FormatError)
        return QObject::tr("the file is not a settings file that can be read");
    return QObject::tr("the file could not be written");
}

} // namespace

std::unique_ptr<QSettings> OpenSettingsStore() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QString::fromLatin1(kSettingsStoreName));
}

void SetDefaultSettings(TQMProperties& properties) {
    properties.SetDefaults([](std::string_view font) {
        return QFontDatabase::hasFamily(
            QString::fromLatin1(font.data(), static_cast<qsizetype>(font.size())));
    });
}

void LoadSettings(TQMProperties& properties) {
    const auto settings = OpenSettingsStore();
    if (settings->status() == QSettings::AccessError) return;
    const QtSettingsStore store(*settings);
    LoadProperties(properties, store);
}

bool SaveSettings(const TQMProperties& properties, bool showErrors) {
    bool written = false;
    {
        const auto settings = OpenSettingsStore();
        if (settings->isWritable()) {
            QtSettingsStore store(*settings);
            SaveProperties(properties, store);
            settings->sync();
            written = settings->status() != QSettings::AccessError;
        }
    }
    // A failed write leaves the old file in place, and an unparsable old file keeps its
    // error state even after a good write: reading the file back tells which happened.
    const bool saved = written && OpenSettingsStore()->status() == QSettings::NoError;
    if (!saved && showErrors) {
        const QString path = OpenSettingsStore()->fileName();
        QMessageBox::critical(nullptr, QGuiApplication::applicationDisplayName(),
                              QString::fromLatin1(kSettingsWriteError) + "\n\n" +
                                  QDir::toNativeSeparators(path) + ": " + WriteFailureReason(path));
    }
    return saved;
}
