#!/usr/bin/env bash
# The drive lists from a fixture mount table and device tree: a fixed ext4
# disk, a removable vfat stick (the kernel's flag, a label with a blank), a USB
# disk the kernel calls fixed, a CD-ROM, a RAM disk, a remote share, a
# read-only mount and a stale mount whose folder is gone.
# usage: drives_command_test.sh TOOL
set -u
tool=$1
source "$(dirname "$0")/check.sh"
root=$(mktemp -d)
# The drive lists need no workstation; the one a run without --home makes stays in this scratch folder.
export XDG_DATA_HOME=$root/xdg
trap 'rm -rf "$root"' EXIT
sys=$root/sys
mnt=$root/mnt
mkdir -p "$mnt/disk" "$mnt/usb stick" "$mnt/usbdisk" "$mnt/cdrom" "$mnt/ram" "$mnt/share" "$mnt/readonly" \
  "$sys/dev/block" "$root/dev" "$root/by-label"

# block DEVICE MAJ:MIN PARENT_PATH REMOVABLE: the disk's folder with its flag, the partition under it.
block() {
  local disk=$sys/devices/$3/block/${1%[0-9]}
  mkdir -p "$disk/$1"
  echo "$4" > "$disk/removable"
  ln -s "../../devices/$3/block/${1%[0-9]}/$1" "$sys/dev/block/$2"
}
block sda1 8:1 pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0 0
block sdb1 8:17 pci0000:00/0000:00:1d.0/ata2/host1/target1:0:0/1:0:0:0 1
block sdc1 8:33 pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/host6/target6:0:0/6:0:0:0 0
block sda2 8:2 pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0 0
block sdd1 8:49 pci0000:00/0000:00:1d.0/ata3/host2/target2:0:0/2:0:0:0 1
mkdir -p "$sys/devices/pci0000:00/ata4/block/sr0"
ln -s ../../devices/pci0000:00/ata4/block/sr0 "$sys/dev/block/11:0"
touch "$root/dev/sdb1"
ln -s ../dev/sdb1 "$root/by-label/STICK\\x20A"

esc() { printf '%s' "$1" | sed 's/ /\\040/g'; }
cat > "$root/mountinfo" <<TABLE
1 0 8:1 / $mnt/disk rw,relatime shared:1 - ext4 /dev/sda1 rw
2 1 8:17 / $(esc "$mnt/usb stick") rw,nosuid,nodev - vfat $root/dev/sdb1 rw,fmask=0022
3 1 8:33 / $mnt/usbdisk rw - ext4 /dev/sdc1 rw
4 1 11:0 / $mnt/cdrom ro - iso9660 /dev/sr0 ro
5 1 0:40 / $mnt/ram rw - tmpfs tmpfs rw,size=1024k
6 1 0:50 / $mnt/share rw - nfs4 server:/export rw,vers=4.2
7 1 8:2 / $mnt/readonly rw - ext4 /dev/sda2 ro,errors=remount-ro
8 1 8:49 / $mnt/gone rw - vfat /dev/sdd1 rw
TABLE

drives() { "$tool" drives "$@" --mountinfo "$root/mountinfo" --sysfs "$sys" --labels "$root/by-label" | sed 's/\tfree=[0-9][0-9]*$/ (free)/'; }
check "removable: the kernel's flag and a USB disk" "$mnt/usb stick [STICK A] (free)
$mnt/usbdisk [] (free)" "$(drives)"
check "writable: fixed, removable and remote; no CD-ROM, RAM disk, read-only or stale mount" "$mnt/disk [] (free)
$mnt/share [] (free)
$mnt/usb stick [STICK A] (free)
$mnt/usbdisk [] (free)" "$(drives --writable)"
free=$("$tool" drives --writable --mountinfo "$root/mountinfo" --sysfs "$sys" | sed -n "s|^$mnt/disk \[\]\tfree=||p")
expected=$(( $(stat -f -c '%a * %S' "$mnt/disk") / 1048576 ))
# Other tests write to the same disk meanwhile: a few hundred MiB either way.
check "free space in MiB, as statvfs reads it" "yes" "$([ "${free:-x}" -ge $((expected - 256)) ] 2>/dev/null && [ "$free" -le $((expected + 256)) ] && echo yes)"
check "a fixture table without --sysfs is refused" "1" "$("$tool" drives --mountinfo "$root/mountinfo" >/dev/null 2>&1; echo $?)"
summary
