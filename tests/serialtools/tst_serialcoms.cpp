#include <QtTest>

#include <QDir>
#include <QLockFile>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "backgroundloop.h"
#include "hvpacketinterface.h"
#include "hvserialcoms.h"
#include "latepipepeer.h"
#include "simmodule.h"
#include "stalledpeer.h"

Q_DECLARE_METATYPE(hvSerialComs::Edition)

static int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size());
}

// The lock file that a serial program takes for a pseudo-terminal's device: /dev/pts/7 is
// locked by /var/lock/LCK..pts_7.
static QString lockFileOf(const QString &devicePath)
{
    if (!devicePath.startsWith(QLatin1String("/dev/pts/")))
        return QString();
    return QStringLiteral("/var/lock/LCK..pts_") + devicePath.mid(9);
}

static QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One opener of a port: the raw port of floodgate and flashwright, or the packet interface of
// quillon and scenewright over QSerialPort.
class PortOpener
{
public:
    enum Kind { Raw, Packet };
    explicit PortOpener(Kind kind)
        : kind(kind)
    {
    }
    bool open(const QString &path) { return kind == Raw ? raw.openPort(path, 115200) : packet.openPort(path, 115200); }
    void close()
    {
        if (kind == Raw)
            raw.closePort();
        else
            packet.closePort();
    }
    bool isOpen() const { return kind == Raw ? raw.isOpen() : packet.isOpen(); }

    const Kind kind;
    hvSerialComs raw{nullptr, QString(), 0};
    hvPacketInterface packet;
};
Q_DECLARE_METATYPE(PortOpener::Kind)

// A child process, whose pid names a process other than the test: a live one waits until
// end(), one that is not live has ended (and been reaped) by the time the constructor returns.
class ChildProcess
{
public:
    explicit ChildProcess(bool live)
    {
        if (::pipe(hold) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::close(hold[1]);
            char byte;
            if (live)
                while (::read(hold[0], &byte, 1) < 0 && errno == EINTR) { }
            ::_exit(0);
        }
        ::close(hold[0]);
        if (!live)
            end();
    }
    ~ChildProcess() { end(); }
    // Lets the child go and waits for it: its pid then names no process.
    void end()
    {
        if (hold[1] >= 0)
            ::close(hold[1]);
        hold[1] = -1;
        if (pid > 0)
            ::waitpid(pid, nullptr, 0);
        reaped = pid;
        pid = -1;
    }
    qint64 id() const { return pid > 0 ? pid : reaped; }

private:
    int hold[2] = {-1, -1};
    pid_t pid = -1;
    pid_t reaped = -1;
};

class TestSerialComs : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        sim.reset(new SimModule);
        QVERIFY(sim->isValid());
        sim->setSilent(true);
    }
    void cleanup()
    {
        // A failed check may leave a lock behind; the folder is the system's.
        if (sim && !lockFileOf(sim->devicePath()).isEmpty())
            QFile::remove(lockFileOf(sim->devicePath()));
        sim.reset();
    }

    void refusedOpens_data()
    {
        QTest::addColumn<hvSerialComs::Edition>("edition");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("code");

        const QString missing = QStringLiteral("/nonexistent/ttyHV9");
        QTest::newRow("no name, no rate") << hvSerialComs::FloodgateEdition << QString() << 0 << 1;
        QTest::newRow("no name, a rate") << hvSerialComs::FloodgateEdition << QString() << 115200 << 1;
        // The rate is refused before the node is tried, so a missing node still reads code 2.
        QTest::newRow("missing node, no rate") << hvSerialComs::FloodgateEdition << missing << 0 << 2;
        QTest::newRow("57600") << hvSerialComs::FloodgateEdition << QString("sim") << 57600 << 2;
        QTest::newRow("57600 flashwright") << hvSerialComs::FlashwrightEdition << QString("sim") << 57600 << 2;
        QTest::newRow("230400 floodgate") << hvSerialComs::FloodgateEdition << QString("sim") << 230400 << 2;
        QTest::newRow("460800 floodgate") << hvSerialComs::FloodgateEdition << QString("sim") << 460800 << 2;
        QTest::newRow("missing node") << hvSerialComs::FloodgateEdition << missing << 115200 << 3;
        QTest::newRow("not a terminal") << hvSerialComs::FlashwrightEdition << QString("file") << 9600 << 4;
    }
    void refusedOpens()
    {
        QFETCH(hvSerialComs::Edition, edition);
        QFETCH(QString, name);
        QFETCH(int, rate);
        QFETCH(int, code);
        QTemporaryDir dir;
        if (name == QLatin1String("sim")) {
            name = sim->devicePath();
        } else if (name == QLatin1String("file")) {
            name = dir.filePath(QStringLiteral("plain"));
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        const int before = openDescriptors();
        hvSerialComs port(nullptr, QString(), 0, edition);
        QVERIFY(!port.openPort(name, rate));
        QCOMPARE(port.lastErrorCode(), code);
        QVERIFY(!port.isOpen());
        QCOMPARE(openDescriptors(), before);
    }

    void lineSettingsReadBack_data()
    {
        QTest::addColumn<hvSerialComs::Edition>("edition");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("speed");
        QTest::newRow("floodgate 1200") << hvSerialComs::FloodgateEdition << 1200 << int(B1200);
        QTest::newRow("floodgate 115200") << hvSerialComs::FloodgateEdition << 115200 << int(B115200);
        QTest::newRow("flashwright 230400") << hvSerialComs::FlashwrightEdition << 230400 << int(B230400);
        QTest::newRow("flashwright 460800") << hvSerialComs::FlashwrightEdition << 460800 << int(B460800);
    }
    void lineSettingsReadBack()
    {
        QFETCH(hvSerialComs::Edition, edition);
        QFETCH(int, rate);
        QFETCH(int, speed);

        // Start from a cooked line with flow control, so that every change shows.
        const QByteArray path = sim->devicePath().toLocal8Bit();
        const int probe = ::open(path.constData(), O_RDWR | O_NOCTTY);
        QVERIFY(probe >= 0);
        termios tio;
        QCOMPARE(tcgetattr(probe, &tio), 0);
        tio.c_iflag |= ICRNL | IXON | IXOFF | ISTRIP;
        tio.c_oflag |= OPOST | ONLCR;
        tio.c_cflag = (tio.c_cflag & ~tcflag_t(CSIZE)) | CS7 | PARENB | CRTSCTS | HUPCL;
        tio.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
        tio.c_cc[VMIN] = 3;
        QCOMPARE(tcsetattr(probe, TCSANOW, &tio), 0);

        hvSerialComs port(nullptr, QString(), 0, edition);
        QVERIFY(port.openPort(sim->devicePath(), rate));
        QCOMPARE(port.lastErrorCode(), 0);

        QCOMPARE(tcgetattr(probe, &tio), 0);
        ::close(probe);
        QCOMPARE(tio.c_cflag & CSIZE, tcflag_t(CS8));
        QVERIFY(tio.c_cflag & CSTOPB);
        QVERIFY(tio.c_cflag & CREAD);
        QVERIFY(tio.c_cflag & CLOCAL);
        QVERIFY(!(tio.c_cflag & (PARENB | PARODD | CRTSCTS | HUPCL)));
        QVERIFY(!(tio.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | INPCK | BRKINT)));
        QVERIFY(tio.c_iflag & IGNPAR);
        QCOMPARE(tio.c_oflag & 0xFFFF, tcflag_t(0));
        QVERIFY(!(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)));
        QVERIFY(tio.c_lflag & NOFLSH);
        QCOMPARE(int(cfgetospeed(&tio)), speed);
        QCOMPARE(int(cfgetispeed(&tio)), speed);
        QCOMPARE(int(tio.c_cc[VMIN]), 3); // control characters stay as they were
    }

    void closedPortRefusesIo()
    {
        hvSerialComs port(nullptr, QString(), 0);
        char buffer[8];
        unsigned count = 77;
        QVERIFY(!port.writeBytes("x", 1));
        QCOMPARE(port.lastErrorCode(), 3);
        QVERIFY(!port.readBytes(buffer, sizeof buffer, &count));
        QCOMPARE(port.lastErrorCode(), 3);
        QCOMPARE(count, 77u);
        QVERIFY(!port.closePort());

        QVERIFY(port.openPort(sim->devicePath(), 9600));
        QVERIFY(port.writeBytes(buffer, 0));
        QVERIFY(port.closePort());
        QVERIFY(!port.closePort());
        QVERIFY(!port.writeBytes("x", 1));
        QCOMPARE(port.lastErrorCode(), 3);
    }

    void reopenClosesFirst()
    {
        hvSerialComs port(nullptr, QString(), 0);
        const int closed = openDescriptors();
        QVERIFY(port.openPort(sim->devicePath(), 115200));
        const int open = openDescriptors();
        // The stored name and rate are reused.
        QVERIFY(port.openPort(QString(), 0));
        QCOMPARE(openDescriptors(), open);
        QVERIFY(!port.openPort(QString(), 57600));
        QVERIFY(!port.isOpen());
        QCOMPARE(openDescriptors(), closed);
        QVERIFY(!port.openPort(QString(), 0)); // 57600 is stored now
        QCOMPARE(port.lastErrorCode(), 2);
    }

    void bytesBothWays_data()
    {
        QTest::addColumn<hvSerialComs::Edition>("edition");
        QTest::newRow("floodgate") << hvSerialComs::FloodgateEdition;
        QTest::newRow("flashwright") << hvSerialComs::FlashwrightEdition;
    }
    void bytesBothWays()
    {
        QFETCH(hvSerialComs::Edition, edition);
        hvSerialComs port(nullptr, QString(), 0, edition);
        QVERIFY(port.openPort(sim->devicePath(), 115200));

        char buffer[64];
        unsigned count = 99;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(port.readBytes(buffer, sizeof buffer, &count));
        QCOMPARE(count, 0u);
        QVERIFY(clock.elapsed() < 500);

        // More than a terminal's queue holds at once: every byte must still arrive.
        QByteArray big(200000, Qt::Uninitialized);
        for (int i = 0; i < big.size(); ++i)
            big[i] = char(i * 7 + (i >> 8));
        QVERIFY(port.writeBytes(big));
        QTRY_COMPARE_WITH_TIMEOUT(sim->receivedBytes().size(), big.size(), 10000);
        QCOMPARE(sim->receivedBytes(), big);

        sim->sendRaw(QByteArray("\x00\x01\x02\xff", 4) + QByteArray(100, 'z'));
        QByteArray got;
        QTRY_VERIFY((readInto(&port, &got, 32), got.size() >= 104));
        QCOMPARE(got, QByteArray("\x00\x01\x02\xff", 4) + QByteArray(100, 'z'));
    }

    // A device that stops taking bytes fails the write after the stall limit in both programs,
    // with the stall told apart from a lost device, and the port stays usable for a close.
    void stalledDeviceFailsTheWrite_data() { bytesBothWays_data(); }
    void stalledDeviceFailsTheWrite()
    {
        QFETCH(hvSerialComs::Edition, edition);
        StalledPeer peer(std::chrono::seconds(20));
        QVERIFY(peer.isValid());
        hvSerialComs port(nullptr, QString(), 0, edition);
        QVERIFY(port.openPort(peer.devicePath(), 115200));

        std::atomic<bool> done{false};
        bool written = true;
        qint64 took = 0;
        std::thread writer([&] {
            QElapsedTimer clock;
            clock.start();
            written = port.writeBytes(QByteArray(1 << 20, 'x'));
            took = clock.elapsed();
            done = true;
        });
        QElapsedTimer waited;
        waited.start();
        while (!done && waited.elapsed() < 10000)
            QTest::qWait(20);
        peer.hangUp();
        writer.join();

        QVERIFY2(took < hvSerialComs::WriteStallMs + 3000, qPrintable(QString::number(took)));
        QVERIFY(took >= hvSerialComs::WriteStallMs);
        QVERIFY(!written);
        QCOMPARE(port.lastErrorCode(), int(hvSerialComs::ShortWrite));
        QVERIFY(port.closePort());
    }

    void readNeverWaitsForLineMinimum()
    {
        // Opened first: once the port is open, nobody else may open the device.
        const int probe = ::open(sim->devicePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        hvSerialComs port(nullptr, QString(), 0);
        QVERIFY(port.openPort(sim->devicePath(), 115200));
        termios tio;
        QCOMPARE(tcgetattr(probe, &tio), 0);
        tio.c_cc[VMIN] = 200;
        tio.c_cc[VTIME] = 0;
        QCOMPARE(tcsetattr(probe, TCSANOW, &tio), 0);
        ::close(probe);

        sim->sendRaw("0123456789");
        QByteArray got;
        QTRY_VERIFY((readInto(&port, &got, 256), got.size() >= 10));
        QCOMPARE(got, QByteArray("0123456789"));
    }

    void timedRead()
    {
        hvSerialComs port(nullptr, QString(), 0, hvSerialComs::FlashwrightEdition);
        QVERIFY(port.openPort(sim->devicePath(), 115200));

        sim->sendRaw(QByteArray(100, 'a'));
        char buffer[256];
        unsigned count = 0;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(port.readBytesTimeout(buffer, 256, &count, 400));
        QVERIFY(clock.elapsed() >= 390);
        QCOMPARE(count, 100u);

        sim->sendRaw(QByteArray(16, 'b'));
        QByteArray got;
        clock.restart();
        QVERIFY(port.readBytesTimeout(got, 16, 5000));
        QVERIFY(clock.elapsed() < 4000);
        QCOMPARE(got, QByteArray(16, 'b'));

        QVERIFY(port.readBytesTimeout(got, 16, 50));
        QVERIFY(got.isEmpty());
    }

    void vanishedDeviceIsReported()
    {
        hvSerialComs port(nullptr, QString(), 0);
        QVERIFY(port.openPort(sim->devicePath(), 115200));
        sim->sendRaw("last");
        QByteArray got;
        QTRY_VERIFY((readInto(&port, &got, 2), !got.isEmpty()));
        sim->vanish();

        // Bytes already queued still come out before the loss is told.
        QTRY_VERIFY(!readInto(&port, &got, 8));
        QCOMPARE(port.lastErrorCode(), int(hvSerialComs::DeviceLost));
        QCOMPARE(got, QByteArray("last"));
        QVERIFY(!port.writeBytes("ping", 4));
        QCOMPARE(port.lastErrorCode(), int(hvSerialComs::DeviceLost));
        QVERIFY(port.closePort());
    }

    // Every serial program holds its port alone: while one kind of program has it open, a second
    // opener of either kind is refused, even with the privileges that pass the terminal's own
    // exclusive mode, and the holder keeps its lock; after the close the port is free again.
    void secondOpenerRefused_data()
    {
        QTest::addColumn<PortOpener::Kind>("first");
        QTest::addColumn<PortOpener::Kind>("second");
        QTest::newRow("raw, then raw") << PortOpener::Raw << PortOpener::Raw;
        QTest::newRow("raw, then packet interface") << PortOpener::Raw << PortOpener::Packet;
        QTest::newRow("packet interface, then raw") << PortOpener::Packet << PortOpener::Raw;
    }
    void secondOpenerRefused()
    {
        QFETCH(PortOpener::Kind, first);
        QFETCH(PortOpener::Kind, second);
        const QString path = sim->devicePath();
        const QString lock = lockFileOf(path);
        QVERIFY2(!lock.isEmpty(), qPrintable(path));

        PortOpener holder(first);
        QVERIFY(holder.open(path));
        QVERIFY(QFile::exists(lock));
        const QByteArray held = fileBytes(lock);
        QCOMPARE(held.left(held.indexOf('\n')), QByteArray::number(QCoreApplication::applicationPid()));

        const int before = openDescriptors();
        PortOpener late(second);
        QVERIFY(!late.open(path));
        QVERIFY(!late.isOpen());
        if (second == PortOpener::Raw)
            QCOMPARE(late.raw.lastErrorCode(), int(hvSerialComs::OpenFailed));
        QCOMPARE(openDescriptors(), before);
        QCOMPARE(fileBytes(lock), held);

        holder.close();
        QVERIFY(!QFile::exists(lock));
        QVERIFY(late.open(path));
        QVERIFY(QFile::exists(lock));
        late.close();
        QVERIFY(!QFile::exists(lock));
    }

    // The terminal's own exclusive mode is on while the raw port is open and off after the
    // close, so that a program that takes no lock file is kept out too.
    void rawPortHoldsTheDeviceExclusively()
    {
        const QByteArray path = sim->devicePath().toLocal8Bit();
        hvSerialComs port(nullptr, QString(), 0);
        QVERIFY(port.openPort(sim->devicePath(), 115200));
        int exclusive = 0;
        const int probe = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (probe < 0) {
            QCOMPARE(errno, EBUSY); // without the privilege that passes it
        } else {
            QCOMPARE(::ioctl(probe, TIOCGEXCL, &exclusive), 0);
            ::close(probe);
            QCOMPARE(exclusive, 1);
        }
        QVERIFY(port.closePort());
        const int after = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(after >= 0);
        QCOMPARE(::ioctl(after, TIOCGEXCL, &exclusive), 0);
        ::close(after);
        QCOMPARE(exclusive, 0);
    }

    // A lock file that another process left: a live owner keeps the port, the lock of one that
    // is gone is taken over.
    void lockOfAnotherProcess_data()
    {
        QTest::addColumn<bool>("live");
        QTest::newRow("owner alive") << true;
        QTest::newRow("owner gone") << false;
    }
    void lockOfAnotherProcess()
    {
        QFETCH(bool, live);
        const QString path = sim->devicePath();
        const QString lock = lockFileOf(path);
        QVERIFY2(!lock.isEmpty(), qPrintable(path));
        // A lock as any Qt program writes it, naming the other process as its owner.
        QByteArray content;
        {
            QLockFile own(lock);
            QVERIFY(own.tryLock());
            content = fileBytes(lock);
        }
        QVERIFY(!QFile::exists(lock));
        ChildProcess owner(live);
        QVERIFY(owner.id() > 0);
        content.replace(0, content.indexOf('\n'), QByteArray::number(owner.id()));
        {
            QFile file(lock);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::NewOnly));
            QCOMPARE(file.write(content), content.size());
        }

        hvSerialComs port(nullptr, QString(), 0);
        QCOMPARE(port.openPort(path, 115200), !live);
        if (live) {
            QCOMPARE(port.lastErrorCode(), int(hvSerialComs::OpenFailed));
            QCOMPARE(fileBytes(lock), content);
            QVERIFY(QFile::remove(lock));
        } else {
            const QByteArray taken = fileBytes(lock);
            QCOMPARE(taken.left(taken.indexOf('\n')), QByteArray::number(QCoreApplication::applicationPid()));
            QVERIFY(port.closePort());
            QVERIFY(!QFile::exists(lock));
        }
    }

    // Anyone may put a pipe, or a link to one, in the lock folder at a port's lock name: the port
    // is refused at once, and what stands there is left alone.
    void lockNameTakenByWhatIsNoLock_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a pipe") << "pipe";
        QTest::newRow("a link to a pipe") << "link";
        QTest::newRow("a dangling link") << "dangling";
    }
    void lockNameTakenByWhatIsNoLock()
    {
        QFETCH(QString, kind);
        const QString path = sim->devicePath();
        const QString lock = lockFileOf(path);
        QVERIFY2(!lock.isEmpty(), qPrintable(path));
        QTemporaryDir elsewhere;
        const QString pipe = kind == QLatin1String("pipe") ? lock : elsewhere.filePath(QStringLiteral("pipe"));
        LatePipePeer peer(pipe, std::chrono::seconds(5));
        QVERIFY(peer.isValid());
        if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(pipe, lock));
        else if (kind == QLatin1String("dangling"))
            QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("nothing")), lock));
        QFileInfo before(lock);

        hvSerialComs port(nullptr, QString(), 0);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!port.openPort(path, 115200));
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
        QCOMPARE(port.lastErrorCode(), int(hvSerialComs::OpenFailed));
        QFileInfo after(lock);
        QCOMPARE(after.isSymLink(), before.isSymLink());
        QCOMPARE(after.symLinkTarget(), before.symLinkTarget());
        QVERIFY(QFile::remove(lock));
    }

    // Another process keeps putting a pipe and a regular file in turn at the lock's name while
    // the port is opened again and again: every open comes back within the lock's limit, whatever
    // it finds. The
    // opens run in a child process, so that the attempts given up on, which may go on for a while,
    // end with it and cannot touch the lock of a later port that takes the same device name.
    void lockNameSwappedWhileOpening()
    {
        constexpr int opens = 20;
        const QString path = sim->devicePath();
        const QByteArray lock = QFile::encodeName(lockFileOf(path));
        QVERIFY2(!lock.isEmpty(), qPrintable(path));
        const QByteArray pipe = lock + ".pipe";
        const QByteArray file = lock + ".file";
        // Made before the swapper, so that it runs once the swapper has stopped.
        const auto cleanUp = qScopeGuard([&] {
            // An attempt given up on may leave the lock's own removal lock behind.
            for (const QByteArray &name : {lock, pipe, file, lock + ".rmlock"})
                ::unlink(name.constData());
        });
        int swaps = 0;
        BackgroundLoop swapper([&] {
            if (++swaps % 2 == 0) {
                if (::mkfifo(pipe.constData(), 0600) == 0)
                    ::rename(pipe.constData(), lock.constData());
            } else {
                const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                if (fd >= 0 && ::write(fd, "1\n", 2) == 2 && ::close(fd) == 0)
                    ::rename(file.constData(), lock.constData());
            }
        });
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // The slowest open, in tenths of a second.
            qint64 slowest = 0;
            for (int i = 0; i < opens; ++i) {
                hvSerialComs port(nullptr, QString(), 0);
                QElapsedTimer clock;
                clock.start();
                port.openPort(path, 115200);
                port.closePort();
                slowest = qMax(slowest, clock.elapsed());
            }
            ::_exit(int(qMin<qint64>(slowest / 100, 255)));
        }
        int status = 0;
        bool ended = false;
        const auto reaped = [&] { return ended = ended || ::waitpid(child, &status, WNOHANG) == child; };
        const auto endChild = qScopeGuard([&] {
            if (!ended && ::kill(child, SIGKILL) == 0)
                ::waitpid(child, &status, 0);
        });
        // Each open may wait for the lock's limit (5 s) at most.
        QTRY_VERIFY_WITH_TIMEOUT(reaped(), opens * 6000);
        QVERIFY(WIFEXITED(status));
        QVERIFY2(WEXITSTATUS(status) < 80, qPrintable(QStringLiteral("an open took %1 ms").arg(WEXITSTATUS(status) * 100)));
    }

private:
    // Appends whatever is waiting, in reads of at most chunk bytes; false once a read fails.
    static bool readInto(hvSerialComs *port, QByteArray *got, unsigned chunk)
    {
        QByteArray more;
        do {
            if (!port->readBytes(more, chunk))
                return false;
            if (unsigned(more.size()) > chunk)
                return false;
            *got += more;
        } while (!more.isEmpty());
        return true;
    }

    std::unique_ptr<SimModule> sim;
};

QTEST_GUILESS_MAIN(TestSerialComs)
#include "tst_serialcoms.moc"
